#pragma once
// The --autoplay bot. Each mode that can be played contributes a brain; every frame the bot
// asks the brains, in priority order, which one has its mode on screen and lets that one act
// through the virtual input, exactly as a player's fingers and keys would. Menus are played
// by the lowest-priority brain, which presses the control that moves the game on.
#include <memory>
#include <vector>

namespace qmx {

class VirtualInput;

class AutoPlayBrain {
public:
    virtual ~AutoPlayBrain() = default;
    virtual const char* Name() const = 0;
    // Lower runs first.
    virtual int Priority() const { return 0; }
    // True while this brain's mode is on screen and wants to play it.
    virtual bool Wants() = 0;
    // One frame of play; called only while the virtual input has no gesture in flight.
    virtual void Think(VirtualInput& input) = 0;
};

class AutoPlay {
public:
    static void Register(std::unique_ptr<AutoPlayBrain> brain);
    static const std::vector<std::unique_ptr<AutoPlayBrain>>& Brains();
    // The brain that acts this frame, or nullptr (tests).
    static AutoPlayBrain* Choose();

    struct Registrar {
        explicit Registrar(std::unique_ptr<AutoPlayBrain> brain) { Register(std::move(brain)); }
    };
};

}  // namespace qmx
