#include "AlertMenu.h"

#include "engine/director/director.h"

AlertMenu* AlertMenu::create(int alertsBelow, std::initializer_list<engine::MenuItem*> items) {
    auto* menu = engine::createAutoreleased<AlertMenu>();
    if (!menu) return nullptr;
    // Equal priorities go in order of registration, so a newer alert needs a lower number.
    menu->m_priority = engine::TouchDispatcher::kMenuPriority - 1 - alertsBelow;
    for (engine::MenuItem* item : items) menu->addChild(item);
    return menu;
}

void AlertMenu::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, m_priority, true);
}
