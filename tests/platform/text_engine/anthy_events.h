// What SDL hands the program for Japanese typed through ibus with the anthy
// engine, event by event, as an SDL program on the same input method
// receives it: compositions (text, caret, clause length; -1 for none) and the
// committed text.  The cases the inline-input tests run.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/platform/events/host_script.h"

namespace anthy_events {

struct Event {
    bool committed;  // committed text, else a composition
    const char *text;
    SInt32 caret = 0, length = -1;
};

struct Case {
    const char *name;
    std::vector<Event> events;
    const char *typed;     // the text that ends up typed at the caret (UTF-8)
    const char *composed;  // the composition still shown ("" when none)
};

// "kaigi", Space (converts), Return (commits).
inline std::vector<Event> Kaigi()
{
    return {{false, "k", 1},     {false, "か", 1},   {false, "かい", 2}, {false, "かいg", 3}, {false, "かいぎ", 3},
            {false, "会議", 0, 2}, {true, "会議"}, {false, "", 0}};
}

inline std::vector<Case> Cases()
{
    std::vector<Event> twice = Kaigi();
    for (const Event &e : std::vector<Event>{{false, "y", 1},
                                             {false, "よ", 1},
                                             {false, "よs", 2},
                                             {false, "よさ", 2},
                                             {false, "よさn", 3},
                                             {false, "予算", 0, 2},
                                             {true, "予算"},
                                             {false, "", 0}})
        twice.push_back(e);
    // A key that starts the next word commits the conversion: the new
    // composition comes right after the committed text.
    std::vector<Event> next = Kaigi();
    next.back() = {false, "あ", 1};
    // Other input methods end the composition before they commit.
    std::vector<Event> endedFirst = Kaigi();
    std::swap(endedFirst[6], endedFirst[7]);
    return {
        {"committed", Kaigi(), "会議", ""},
        {"two phrases committed", twice, "会議予算", ""},
        {"cancelled by Escape", {{false, "k", 1}, {false, "か", 1}, {false, "かい", 2}, {false, "", 0}}, "", ""},
        {"committed by the next word", next, "会議", "あ"},
        {"ended before the commit", endedFirst, "会議", ""},
    };
}

// Posts the events, all at once (as a busy program finds them waiting) or
// one by one with `between` run after each.
template <typename Between> void Post(const std::vector<Event> &events, bool atOnce, Between between)
{
    for (const Event &e : events) {
        if (e.committed)
            host_script::text(e.text);
        else
            host_script::composition(e.text, e.caret, e.length);
        if (!atOnce)
            between();
    }
    between();
}

}  // namespace anthy_events
