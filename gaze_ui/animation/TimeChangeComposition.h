// TimeChangeComposition: one timed step of a scripted animation's change record, such as "turn
// the image red from 30 % of the animation on" or "show the object at 50 %". A change record
// holds a sequence of them sorted by startInterval; each one's span runs from its start to the
// start of the next (the last one's to the end of the animation).
//
// Playing forward, a composition does nothing before its start; from its start it takes what
// its target shows then, and a blending kind (colour, scale, move) eases from that towards its
// value across its span, while an instant kind (show/hide, material, sprite, event) acts once.
// Playing backward undoes it: a blending kind eases back across its span, and once the
// animation is back before the start (or at the animation's first frame) the target gets what it
// showed before the composition first acted.
#pragma once

#include <string>

namespace Lumo::UI::Animation {

class TimeChangeComposition {
public:
    virtual ~TimeChangeComposition() = default;

    // Where the composition starts, as a fraction of its animation (0..1 once initialised).
    float startInterval = 0;
    // Carried with the record; nothing reads it.
    bool isOneActioned = false;
    bool isDone = false;
    float endInterval = 1;
    float localCurrentInteval = 0;

    // Starts a new run: nothing applied, not done, the span ending at the next composition's
    // start (clamped to startInterval..1).
    void Initialize(float nextCompStart);
    // The fraction of this composition's own span that the animation's interval has covered:
    // 0 at its start, 1 at its end; a span of zero length is covered as soon as it is reached.
    float LocaliseInterval(float globalInterval) const;

    // Acts at the animation's interval in the given direction and answers whether the
    // composition is done: forward, once it has reached its value (an instant kind once it
    // acted); backward, once it has given back what it changed (or never changed anything).
    bool Act(float interval, bool shouldMoveForward);

    // Orders by startInterval; a null `other` is no composition and fails with
    // std::invalid_argument naming this one.
    int CompareTo(const TimeChangeComposition* other) const;
    // The kind's name, then "\nstartInterval:S\nisOneActioned:B\tisDoneB".
    std::string ToString() const;

    bool HasActed() const { return applied_; }

protected:
    virtual const char* KindName() const = 0;
    // Instant kinds act once at their start and are undone in one step.
    virtual bool IsInstant() const = 0;
    // Remembers what the target shows before the composition first acts.
    virtual void Capture() = 0;
    // Shows the composition's value at the fraction `local` of its span (instant kinds: the
    // value itself); false when it could not (a listener failed) and should be tried again.
    virtual bool Apply(float local) = 0;
    // Gives the target back what Capture remembered.
    virtual void Restore() = 0;

private:
    bool applied_ = false;
};

}  // namespace Lumo::UI::Animation
