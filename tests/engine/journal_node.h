// A node that writes its hooks and draws into a shared journal, for order tests.
#pragma once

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

    void onEnter() override {
        m_journal->push_back("enter " + m_name);
        Node::onEnter();
    }
    void onEntranceFinished() override {
        m_journal->push_back("finished " + m_name);
        Node::onEntranceFinished();
    }
    void onExit() override {
        m_journal->push_back("exit " + m_name);
        Node::onExit();
    }
    void cleanup() override {
        m_journal->push_back("cleanup " + m_name);
        Node::cleanup();
    }
    void draw(Renderer&, const AffineTransform&) override {
        m_journal->push_back("draw " + m_name);
    }

  private:
    std::string m_name;
    Journal* m_journal = nullptr;
    int* m_destroyed = nullptr;
};

}  // namespace engine::testing
