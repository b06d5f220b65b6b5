// A component that writes each lifecycle call it receives into a shared journal, for order tests.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

// Turns lifecycle callbacks into an ordered list of strings such as "a.create", which a test can
// compare as a whole. Recorders given the same Journal append to one vector, so the order between
// components shows as well as the order within one. In callbacks that have an optional action, the
// entry is written before the action runs, so whatever the action sets off is listed after it.
struct Journal {
    std::vector<std::string> entries;
    void add(const std::string& who, const char* what) { entries.push_back(who + "." + what); }
    void clear() { entries.clear(); }
};

class Recorder : public eng::Component {
public:
    Recorder(Journal& journal, std::string label, bool recordFrames = true)
        : m_journal(journal), m_label(std::move(label)), m_recordFrames(recordFrames) {}

    // Optional actions run inside the named callback, to test changes made during a walk.
    std::function<void(Recorder&)> atCreate, atStart, atUpdate, atDestroy;

    void onCreate() override {
        m_journal.add(m_label, "create");
        if (atCreate)
            atCreate(*this);
    }
    void onEnable() override { m_journal.add(m_label, "enable"); }
    void onDisable() override { m_journal.add(m_label, "disable"); }
    void onStart() override {
        m_journal.add(m_label, "start");
        if (atStart)
            atStart(*this);
    }
    void onFixedUpdate() override {
        if (m_recordFrames)
            m_journal.add(m_label, "fixed");
    }
    void onUpdate() override {
        // The flag silences only the entry: atUpdate still runs on a recorder that leaves frame
        // calls out of the journal.
        if (m_recordFrames)
            m_journal.add(m_label, "update");
        if (atUpdate)
            atUpdate(*this);
    }
    void onLateUpdate() override {
        if (m_recordFrames)
            m_journal.add(m_label, "late");
    }
    void onDestroy() override {
        m_journal.add(m_label, "destroy");
        if (atDestroy)
            atDestroy(*this);
    }

    const std::string& label() const { return m_label; }

private:
    // Held by reference, so the journal must outlive the component, up to and including its
    // onDestroy.
    Journal& m_journal;
    std::string m_label;
    bool m_recordFrames;
};

} // namespace test
