#pragma once

#include <string>
#include <vector>

namespace sound_fx {

struct Effect {
    // File name within the sounds folder.
    std::string file;
    std::vector<float> samples;
};

// Every sound effect the game plays, synthesised: the button click, three
// cards landing on the table (so that two landings in a row never sound the
// same), two cards sliding into a hand, a point flying to its counter, the
// scopa, and the winning and losing chords of the results panel.
std::vector<Effect> makeEffects();

}  // namespace sound_fx
