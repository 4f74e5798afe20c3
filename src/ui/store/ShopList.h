#pragma once
// A list of the store: it owns its rows, built from `itemTemplate` under `listRoot`, and one
// refresh callback per row. Opening it activates it and rebuilds the rows from the profile
// and the catalogs as they are at that moment (a catalog still loading gives no rows until
// the list is opened again); closing it deactivates it and drops the callbacks. Its `tab` (the
// store's button that opens it) is drawn at its full colour while the list is open and muted
// while it is shut, so the player sees which list the rows belong to.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/data/ComponentType.h"
#include "platform/data/TemplateRef.h"
#include "platform/ui/Button.h"

namespace qmx {

class ShopItemListItem;

// What a row sells.
struct ShopEntry {
    std::string name;  // shown on the row and reported as "item_name"
    std::string icon;
    int32_t price = 0;  // fruit
    int32_t premiumPrice = 0;
};

class ShopList : public Component {
public:
    // Multicast, no arguments: invoked in registration order.
    using RefreshCallback = std::vector<std::function<void()>>;

    TemplateRef itemTemplate;  // carries a ShopItemListItem
    Ref<Entity> listRoot;      // its children are the rows
    Ref<Button> tab;           // optional

    // The tab's tint while its list is shut (multiplied into its colour: a greyer, darker blue).
    static constexpr glm::vec4 k_ShutTabTint{0.55f, 0.6f, 0.7f, 1.0f};

    // Rebuilds every row.
    virtual void Populate() = 0;

    void Open();
    void Close();
    // Runs every row's refresh (a list without rows does nothing).
    void Refresh();

    size_t RefreshCallbackCount() const { return m_RefreshCallback.size(); }
    // The rows built by the last Populate, in order (header rows included); old rows are
    // hidden at once and destroyed at the frame's end.
    std::vector<Entity*> Rows() const;

protected:
    template <class T>
    static void DeclareList(Settings<T>& s) {
        s.Field("itemTemplate", &ShopList::itemTemplate)
            .Field("listRoot", &ShopList::listRoot)
            .Field("tab", &ShopList::tab);
    }

    // Drops the callbacks and removes the old rows (at once from view; destroyed at the
    // frame's end, since a row's own button may be what asked for the rebuild).
    void ClearRows();
    // A row from `tmpl` under the list root; null when either is missing.
    Entity* AddRowEntity(const TemplateRef& tmpl);
    // A filled row whose button buys and whose refresh is registered and run once.
    ShopItemListItem* AddRow(const ShopEntry& entry, std::function<void()> buy,
                             std::function<void(ShopItemListItem&)> refresh);

    RefreshCallback m_RefreshCallback;
};

}  // namespace qmx
