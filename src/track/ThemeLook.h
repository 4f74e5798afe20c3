#pragma once
// The look a theme gives the world while a run is on: the sky and mountain meshes, the theme's
// own directional light in place of the scene's, the ambient colour, the sky's colours and the
// fog. Restore puts the scene's own look back when the run ends.
namespace qmx {

class TrackManager;
struct ThemeData;

class ThemeLook {
public:
    static void Apply(TrackManager& track, const ThemeData& theme);
    static void Restore(TrackManager& track);
};

}  // namespace qmx
