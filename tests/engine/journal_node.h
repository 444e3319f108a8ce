// A node that writes its hooks and draws into a shared journal, for order tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/node.h"

namespace engine::testing {

class JournalNode : public Node {
  public:
    using Journal = std::vector<std::string>;

    static JournalNode* create(std::string name, Journal* journal) {
        auto* node = createAutoreleased<JournalNode>();
        node->m_name = std::move(name);
        node->m_journal = journal;
        return node;
    }
    ~JournalNode() override {
        if (m_destroyed) ++*m_destroyed;
    }
    /// Counts the destruction here when set.
    void countDestructionIn(int* counter) { m_destroyed = counter; }
    /// Runs after each hook with its journal word ("enter", "finished", "exit", "cleanup").
    void afterHook(std::function<void(const std::string&)> action) {
        m_afterHook = std::move(action);
    }

    void onEnter() override {
        m_journal->push_back("enter " + m_name);
        Node::onEnter();
        if (m_afterHook) m_afterHook("enter");
    }
    void onEntranceFinished() override {
        m_journal->push_back("finished " + m_name);
        Node::onEntranceFinished();
        if (m_afterHook) m_afterHook("finished");
    }
    void onExit() override {
        m_journal->push_back("exit " + m_name);
        Node::onExit();
        if (m_afterHook) m_afterHook("exit");
    }
    void cleanup() override {
        m_journal->push_back("cleanup " + m_name);
        Node::cleanup();
        if (m_afterHook) m_afterHook("cleanup");
    }
    void draw(Renderer&, const AffineTransform&) override {
        m_journal->push_back("draw " + m_name);
    }

  private:
    std::string m_name;
    Journal* m_journal = nullptr;
    int* m_destroyed = nullptr;
    std::function<void(const std::string&)> m_afterHook;
};

}  // namespace engine::testing
