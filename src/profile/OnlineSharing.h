#pragma once
// The player's answer to "share ranked runs with the world board?", kept in settings.json
// ("online": {"share", "device"}), and the device key that goes with it: made from the
// system's generator the first time the player agrees, kept after that (so that a player who
// turns sharing off and on again keeps their entries), and forgotten by "Delete data".
#include <string>

namespace qmx {

class OnlineSharing {
public:
    // A board was given to this run of the game (else nothing online shows or happens).
    static bool BoardGiven();
    // The player has answered the question once (either way).
    static bool Asked();
    static bool Sharing();
    // Records the answer (and makes the key when agreeing); saves settings.json.
    static void Answer(bool share);
    // "Delete data": the answer and the key are gone; the next ranked run asks again.
    static void Forget();
};

}  // namespace qmx
