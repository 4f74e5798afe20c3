#pragma once
// A theme: which segment templates the track is built from (zones that follow one another),
// which coin, premium and cloud templates it uses, and the look of the world during a run.
// A catalog record: each theme pack holds one as its "themeData" asset.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/data/FieldTable.h"
#include "platform/data/TemplateRef.h"
#include "profile/Price.h"

namespace qmx {

struct ThemeZone {
    int32_t length = 0;                     // zone distance after which the next zone begins
    std::vector<TemplateRef> templateList;  // TrackSegment templates

    static void DeclareSettings(Settings<ThemeZone>& s) {
        s.Field("length", &ThemeZone::length).Field("templateList", &ThemeZone::templateList);
    }
};

// The sky: our stand-in for a sky-box material is a vertical gradient.
struct SkyMaterial {
    glm::vec4 skyTop{0.35f, 0.6f, 0.95f, 1.0f};
    glm::vec4 skyBottom{0.75f, 0.87f, 0.97f, 1.0f};
    float fogStartDistance = 40.0f;
    float fogEndDistance = 160.0f;

    static void DeclareSettings(Settings<SkyMaterial>& s) {
        s.Field("skyTop", &SkyMaterial::skyTop)
            .Field("skyBottom", &SkyMaterial::skyBottom)
            .Field("fogStartDistance", &SkyMaterial::fogStartDistance)
            .Field("fogEndDistance", &SkyMaterial::fogEndDistance);
    }
};

struct ThemeData {
    std::string themeName;
    int32_t cost = 0;
    int32_t premiumCost = 0;
    std::string themeIcon;
    std::vector<ThemeZone> zones;
    std::vector<TemplateRef> collectibleTemplates;
    TemplateRef premiumCollectible;
    std::vector<TemplateRef> cloudTemplates;
    glm::vec3 cloudMinimumDistance{0.0f, 20.0f, 15.0f};
    glm::vec3 cloudSpread{5.0f, 0.0f, 1.0f};
    int32_t cloudNumber = 10;
    std::string skyMesh;    // mesh name for the track manager's sky holder
    TemplateRef mainLight;  // the theme's directional light
    SkyMaterial mainSkyMaterial;
    std::string mountainMesh;  // mesh name for the mountain holder
    glm::vec4 ambientColor{0.0f};
    glm::vec4 fogColor{0.0f};

    static void DeclareSettings(Settings<ThemeData>& s) {
        s.Field("themeName", &ThemeData::themeName)
            .Field("cost", &ThemeData::cost, k_NoCredit)
            .Field("premiumCost", &ThemeData::premiumCost, k_NoCredit)
            .Field("themeIcon", &ThemeData::themeIcon)
            .Field("zones", &ThemeData::zones)
            .Field("collectibleTemplates", &ThemeData::collectibleTemplates)
            .Field("premiumCollectible", &ThemeData::premiumCollectible)
            .Field("cloudTemplates", &ThemeData::cloudTemplates)
            .Field("cloudMinimumDistance", &ThemeData::cloudMinimumDistance)
            .Field("cloudSpread", &ThemeData::cloudSpread)
            .Field("cloudNumber", &ThemeData::cloudNumber)
            .Field("skyMesh", &ThemeData::skyMesh)
            .Field("mainLight", &ThemeData::mainLight)
            .Field("mainSkyMaterial", &ThemeData::mainSkyMaterial)
            .Field("mountainMesh", &ThemeData::mountainMesh)
            .Field("ambientColor", &ThemeData::ambientColor)
            .Field("fogColor", &ThemeData::fogColor);
    }
};

}  // namespace qmx
