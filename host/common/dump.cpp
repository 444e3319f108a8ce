/*
 * Writes a node tree as JSON by appending to one string that is handed down the recursion, so a
 * subtree needs no string of its own. dumpNode starts it empty, appendNode adds one object per
 * node, parent before children, and the helpers write numbers and lists. mainLayerClass stands
 * apart: it takes the layer from scene_query and reads a name.
 */
#include "dump.h"

#include <cmath>

#include "engine/base/number_text.h"
#include "engine/nodes/layer.h"
#include "engine/nodes/scene.h"
#include "engine/platform/event_log.h"
#include "scene_query.h"

namespace corvana::host {

namespace {

void appendNumber(std::string& json, float value) {
    if (!std::isfinite(value)) {
        json += "null";  // JSON has no NaN; a broken transform must not break the reader
        return;
    }
    if (value == 0) value = 0;  // no "-0"
    json += engine::formatReal(value);
}

// A value that is not finite still keeps its place: {NaN, 5} becomes a list of null and 5, so a
// reader can go by index.
void appendList(std::string& json, std::initializer_list<float> values) {
    json += '[';
    bool first = true;
    for (float v : values) {
        if (!first) json += ',';
        first = false;
        appendNumber(json, v);
    }
    json += ']';
}

void appendNode(std::string& json, const engine::Node& node) {
    using engine::EventLog;
    json += "{\"class\":" + EventLog::quote(node.className());
    json += ",\"tag\":" + std::to_string(node.tag());
    json += ",\"z\":" + std::to_string(node.zOrder());
    json += ",\"pos\":";
    appendList(json, {node.position().x, node.position().y});
    json += ",\"anchor\":";
    appendList(json, {node.anchorPoint().x, node.anchorPoint().y});
    json += ",\"size\":";
    appendList(json, {node.contentSize().width, node.contentSize().height});
    json += ",\"scale\":";
    appendList(json, {node.scaleX(), node.scaleY()});
    json += ",\"rotation\":";
    appendNumber(json, node.rotation());
    json += node.isVisible() ? ",\"visible\":true" : ",\"visible\":false";
    json += ",\"opacity\":" + std::to_string(node.opacity());
    engine::Color3B color = node.color();
    json += ",\"color\":[" + std::to_string(color.r) + ',' + std::to_string(color.g) + ',' +
            std::to_string(color.b) + ']';
    json += node.flipX() ? ",\"flipX\":true" : ",\"flipX\":false";
    // Written as origin and size, not as two corners: a box from (10, 20) to (40, 60) goes out as
    // 10, 20, 30, 40.
    engine::Rect world = node.worldBoundingBox();
    json += ",\"world\":";
    appendList(json, {world.origin.x, world.origin.y, world.size.width, world.size.height});
    json += ",\"children\":[";
    bool first = true;
    for (const engine::Node* child : node.children()) {
        if (!first) json += ',';
        first = false;
        appendNode(json, *child);
    }
    json += ']';
    // The object is still open and the last character written is the children's ']', so the fields
    // a node adds here must bring their own leading comma.
    node.appendDumpFields(json);
    json += '}';
}

}  // namespace

std::string dumpNode(const engine::Node& node) {
    std::string json;
    appendNode(json, node);
    return json;
}

std::string mainLayerClass(const engine::Scene& scene) {
    const engine::Layer* layer = mainLayer(scene);
    return layer ? layer->className() : scene.className();
}

}  // namespace corvana::host
