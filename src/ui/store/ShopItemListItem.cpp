/*
 * Puts an item's data into the widgets of one row. Fill comes first, as it sets the texts, the
 * icon and the button's normal look; RefreshButton then judges the prices against the balances,
 * and ShowCount adds the owned number. A widget that is not set is skipped.
 */
#include "ui/store/ShopItemListItem.h"

#include "platform/core/Digits.h"
#include "platform/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qmx {

QMX_REGISTER_COMPONENT(ShopItemListItem)

void ShopItemListItem::DeclareSettings(Settings<ShopItemListItem>& s) {
    s.Field("icon", &ShopItemListItem::icon)
        .Field("nameText", &ShopItemListItem::nameText)
        .Field("pricetext", &ShopItemListItem::pricetext)
        .Field("premiumText", &ShopItemListItem::premiumText)
        .Field("buyButton", &ShopItemListItem::buyButton)
        .Field("countText", &ShopItemListItem::countText)
        .Field("buyButtonSprite", &ShopItemListItem::buyButtonSprite)
        .Field("disabledButtonSprite", &ShopItemListItem::disabledButtonSprite);
}

namespace {
Text* ButtonText(Button* button) {
    // Null when the button, its first child or the Text on that child is absent, so callers test
    // the result.
    Entity* e = button ? button->GetEntity() : nullptr;
    if (!e || e->ChildCount() == 0) return nullptr;
    return e->Child(0)->GetComponent<Text>();
}
}  // namespace

void ShopItemListItem::Fill(const std::string& iconSprite, const std::string& name, int32_t price,
                            int32_t premiumPrice) {
    if (UIImage* i = icon.Get()) {
        // Takes the template's colour once, before it is overwritten below; a negative red means
        // not taken yet. Without this, a shape filled in after a picture would be drawn white.
        if (m_ShapeColor.r < 0.0f) m_ShapeColor = i->color;
        i->sprite = iconSprite;
        // Searching backwards from position 0 can match only at the very start, so "shape:"
        // further along does not count. White leaves a picture's colours unchanged.
        i->color = iconSprite.rfind("shape:", 0) == 0 ? m_ShapeColor : glm::vec4(1.0f);
        i->GetEntity()->SetActive(!iconSprite.empty());  // no picture: no empty square
    }
    if (Text* t = nameText.Get()) t->text = name;
    if (Text* t = pricetext.Get()) t->text = GroupedDigits(price);
    SetButtonSprite(buyButtonSprite);
    if (Text* t = premiumText.Get()) {
        Entity* group = t->GetEntity()->Parent();
        if (group) group->SetActive(premiumPrice > 0);
        if (premiumPrice > 0) t->text = GroupedDigits(premiumPrice);
    }
}

void ShopItemListItem::ShowCount(int32_t owned) {
    if (Text* t = countText.Get()) {
        t->GetEntity()->SetActive(true);
        t->text = GroupedDigits(owned);
    }
}

void ShopItemListItem::RefreshButton(int32_t coins, int32_t premium, int32_t price,
                                     int32_t premiumPrice, bool owned) {
    Button* button = buyButton.Get();
    // A price equal to the balance can be paid: 100 coins against 100 leave the button alone, 99
    // disable it and turn the price red.
    if (coins < price) {
        if (button) button->interactable = false;
        if (Text* t = pricetext.Get()) t->color = k_Red;
    } else if (Text* t = pricetext.Get()) {
        t->color = k_Black;
    }
    // Either price alone can disable the button. A premium price of 0 passes with a balance of 0.
    if (premium < premiumPrice) {
        if (button) button->interactable = false;
        if (Text* t = premiumText.Get()) t->color = k_Red;
    } else if (Text* t = premiumText.Get()) {
        t->color = k_Black;
    }
    // Comes after the price checks and adds to them: an owned item is disabled even if affordable,
    // and its prices keep the colours just given.
    if (owned) {
        if (button) button->interactable = false;
        SetButtonSprite(disabledButtonSprite);
        if (Text* label = ButtonText(button)) label->text = "Owned";
    }
}

std::string ShopItemListItem::ButtonLabel() const {
    Text* label = ButtonText(buyButton.Get());
    return label ? label->text : std::string();
}

void ShopItemListItem::SetButtonSprite(const ButtonSprite& look) {
    Button* button = buyButton.Get();
    if (!button) return;
    if (auto* image = button->GetEntity()->GetComponent<UIImage>()) {
        image->sprite = look.sprite;
        image->color = look.color;
    }
}

}  // namespace qmx
