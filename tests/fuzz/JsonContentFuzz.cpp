// libFuzzer target for content files: any bytes go through the JSON reader, and whatever
// parses is loaded as a template (an entity tree with components of every kind of setting)
// and as a scene's entity list, instantiated, copied and destroyed. Nothing may crash, read
// out of bounds or recurse without bound; errors are only logged.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"
#include "platform/data/Template.h"

namespace qmx {

struct FuzzSlot {
    float offset = 0.0f;
    Ref<Entity> spot;
    static void DeclareSettings(Settings<FuzzSlot>& s) {
        s.Field("offset", &FuzzSlot::offset).Field("spot", &FuzzSlot::spot);
    }
};

class Spawner : public Component {
    QMX_COMPONENT(Spawner)
public:
    int count = 3;
    float speed = 1.5f;
    bool on = false;
    std::string label;
    glm::vec3 where{0.0f};
    glm::vec4 colour{1.0f};
    Ref<Entity> target;
    std::vector<FuzzSlot> slots;
    std::vector<std::string> names;
    static void DeclareSettings(Settings<Spawner>& s) {
        s.Field("count", &Spawner::count)
            .Field("speed", &Spawner::speed)
            .Field("on", &Spawner::on)
            .Field("label", &Spawner::label)
            .Field("where", &Spawner::where)
            .Field("colour", &Spawner::colour)
            .Field("target", &Spawner::target)
            .Field("slots", &Spawner::slots)
            .Field("names", &Spawner::names);
    }
};
QMX_REGISTER_COMPONENT(Spawner)

}  // namespace qmx

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qmx;
    static bool s_Quiet = [] {
        Log::SetEchoToStderr(false);
        return true;
    }();
    (void)s_Quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<Json> json = ParseJson(text, nullptr);
    if (!json) return 0;
    Engine engine;
    Scene* scene = engine.CreateScene("Fuzz");
    if (auto t = Template::FromJson("Fuzz", *json, "fuzz.json")) {
        Entity* a = scene->Instantiate(*t);
        if (a) scene->Instantiate(*a);
    }
    if (json->is_object() && json->contains("entities") && (*json)["entities"].is_array()) {
        LoadContext ctx;
        ctx.file = "scene.json";
        for (const Json& e : (*json)["entities"]) EntityLoader::Load(e, *scene, nullptr, ctx);
        ctx.RunFixups();
    }
    engine.Frame(1.0f / 30.0f);
    return 0;
}
