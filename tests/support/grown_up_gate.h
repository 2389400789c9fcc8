#pragma once
// A grown-up at the parental gate for tests: answers each question at once, passing or not, and
// counts the questions; the gate has no check again once it goes.
#include "engine/io/parental_gate.h"

namespace Testing {

struct GrownUpGate {
    explicit GrownUpGate(bool passes = true) : passes(passes) {
        Engine::ParentalGate::SetCheck([this](Engine::ParentalGate::Decided decided) {
            ++asked;
            decided(this->passes);
        });
    }
    ~GrownUpGate() { Engine::ParentalGate::SetCheck(nullptr); }
    GrownUpGate(const GrownUpGate&) = delete;
    GrownUpGate& operator=(const GrownUpGate&) = delete;

    bool passes;
    int asked = 0;
};

}  // namespace Testing
