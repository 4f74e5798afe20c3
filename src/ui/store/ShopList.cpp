/*
 * Shows and hides one list of the store and keeps its row entities and their refresh callbacks in
 * step. Open has the subclass build the rows through Populate; AddRow fills a row, wires its
 * button and registers a callback that Refresh runs again later. ClearRows empties both sides, so
 * a rebuild must call it before adding rows.
 */
#include "ui/store/ShopList.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "ui/store/ShopItemListItem.h"

namespace qmx {

void ShopList::Open() {
    GetEntity()->SetActive(true);
    // White is the neutral tint: multiplied in, it leaves the tab's own colour unchanged.
    if (Button* b = tab.Get()) b->colors.normalColor = glm::vec4(1.0f);
    Populate();
}

void ShopList::Close() {
    GetEntity()->SetActive(false);
    if (Button* b = tab.Get()) b->colors.normalColor = k_ShutTabTint;
    // Only the callbacks go here; the row entities stay under the root until ClearRows runs.
    m_RefreshCallback.clear();
}

void ShopList::Refresh() {
    // A callback may rebuild nothing, but copy anyway: callbacks must not see a list that
    // changes under them.
    RefreshCallback callbacks = m_RefreshCallback;
    for (auto& cb : callbacks) cb();
}

std::vector<Entity*> ShopList::Rows() const {
    std::vector<Entity*> rows;
    if (Entity* root = listRoot.Get())
        for (Entity* child : root->Children())
            if (child->ActiveSelf()) rows.push_back(child);  // cleared rows wait, hidden
    return rows;
}

void ShopList::ClearRows() {
    m_RefreshCallback.clear();
    Entity* root = listRoot.Get();
    if (!root) return;
    // Walks a copy, so hiding or destroying a row cannot disturb the loop.
    for (Entity* child : std::vector<Entity*>(root->Children())) {
        if (!child->ActiveSelf()) continue;  // cleared before, destroyed at the frame's end
        child->SetActive(false);
        Engine::Current().Destroy(child);
    }
}

Entity* ShopList::AddRowEntity(const TemplateRef& tmpl) {
    Entity* root = listRoot.Get();
    if (!root || !tmpl) return nullptr;
    return root->GetScene()->Instantiate(*tmpl.Get(), root);
}

ShopItemListItem* ShopList::AddRow(const ShopEntry& entry, std::function<void()> buy,
                                   std::function<void(ShopItemListItem&)> refresh) {
    Entity* row = AddRowEntity(itemTemplate);
    ShopItemListItem* item = row ? row->GetComponent<ShopItemListItem>() : nullptr;
    if (!item) return nullptr;
    row->name = "Row " + entry.name;  // rows tell apart in paths (a layout report's)
    item->Fill(entry.icon, entry.name, entry.price, entry.premiumPrice);
    if (Button* b = item->buyButton.Get()) b->AddListener(std::move(buy));
    // The callback can outlast its row, so it holds a Ref and skips the refresh once the item is
    // gone.
    Ref<ShopItemListItem> weak(item);
    auto cb = [weak, refresh = std::move(refresh)] {
        if (ShopItemListItem* i = weak.Get()) refresh(*i);
    };
    m_RefreshCallback.push_back(cb);
    cb();
    return item;
}

}  // namespace qmx
