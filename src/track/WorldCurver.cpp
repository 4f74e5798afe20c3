/*
 * Copies curveStrength into a global shader float on enabling and again on each Update, so a
 * strength changed while running reaches the shaders by the next Update.
 */
#include "track/WorldCurver.h"

#include "platform/data/ComponentType.h"
#include "platform/render/RenderSettings.h"

namespace qmx {

QMX_REGISTER_COMPONENT(WorldCurver)

void WorldCurver::DeclareSettings(Settings<WorldCurver>& s) {
    s.Field("curveStrength", &WorldCurver::curveStrength);
}

void WorldCurver::OnEnable() {
    // Looked up once, while the id is still -1, then reused by Update.
    if (m_CurveStrengthID < 0) m_CurveStrengthID = RenderSettings::GlobalId("_CurveStrength");
    RenderSettings::SetGlobalFloat(m_CurveStrengthID, curveStrength);
}

void WorldCurver::Update() {
    RenderSettings::SetGlobalFloat(m_CurveStrengthID, curveStrength);
}

}  // namespace qmx
