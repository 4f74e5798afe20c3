#pragma once
// What the collectible placement needs from the power-up catalog: the list of power-ups,
// whether each may be placed on the track, and the template to place. The catalog itself
// (and its loading) belongs to the power-ups; it hands itself to the track manager.
namespace qmx {

class Template;

class PowerupCatalog {
public:
    virtual ~PowerupCatalog() = default;
    virtual int PowerupCount() const = 0;
    virtual bool CanBeSpawned(int index) const = 0;
    virtual const Template* PowerupTemplate(int index) const = 0;
};

}  // namespace qmx
