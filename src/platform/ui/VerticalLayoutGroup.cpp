/*
 * Walks the children once with a running y that starts at the top padding, writing each active
 * child's rectangle and advancing by its height plus the spacing.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/core/Entity.h"
#include "platform/data/ComponentType.h"
#include "platform/ui/RectTransform.h"

namespace qmx {

QMX_REGISTER_COMPONENT(VerticalLayoutGroup)

void VerticalLayoutGroup::DeclareSettings(Settings<VerticalLayoutGroup>& s) {
    s.Field("spacing", &VerticalLayoutGroup::spacing)
        .Field("padding", &VerticalLayoutGroup::padding);
}

void VerticalLayoutGroup::Arrange() const {
    float y = padding.y;
    Entity* e = GetEntity();
    for (size_t i = 0; i < e->ChildCount(); ++i) {
        Entity* child = e->Child(i);
        if (!child->ActiveSelf()) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        rt->anchorMin = {0.0f, 0.0f};
        rt->anchorMax = {1.0f, 0.0f};
        rt->pivot = {0.5f, 0.0f};
        // With padding 10 left and 30 right in a group 200 wide, the child is 160 wide and its
        // centre moves by -10 to 90, so it spans 10 to 170.
        rt->sizeDelta.x = -(padding.x + padding.z);
        rt->anchoredPosition = {(padding.x - padding.z) * 0.5f, y};
        y += rt->sizeDelta.y + spacing;
    }
}

}  // namespace qmx
