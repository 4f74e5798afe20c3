#pragma once
// One row of a store list: the item's icon, name, fruit price, premium price (its group is
// hidden when the item has no premium price), the owned count for power-ups, and the buy
// button. A refresh only ever takes the button's interactivity away (a price the player can
// no longer pay, an item now owned); a row rebuilt from its template starts over.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Ref.h"
#include "platform/data/ComponentType.h"

namespace qmx {

class Button;
class Text;
class UIImage;

// What the buy button's image shows: a sprite (empty: plain colour) tinted by a colour.
struct ButtonSprite {
    std::string sprite;
    glm::vec4 color{1.0f};
    static void DeclareSettings(Settings<ButtonSprite>& s) {
        s.Field("sprite", &ButtonSprite::sprite).Field("color", &ButtonSprite::color);
    }
};

class ShopItemListItem : public Component {
    QMX_COMPONENT(ShopItemListItem)
    static constexpr glm::vec4 k_Red{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr glm::vec4 k_Black{0.0f, 0.0f, 0.0f, 1.0f};

    Ref<UIImage> icon;
    Ref<Text> nameText;
    Ref<Text> pricetext;
    Ref<Text> premiumText;  // its parent is the premium price group
    Ref<Button> buyButton;  // its first child carries the label
    Ref<Text> countText;    // power-ups only
    ButtonSprite buyButtonSprite;
    ButtonSprite disabledButtonSprite;

    static void DeclareSettings(Settings<ShopItemListItem>& s);

    // Icon, name and prices of a freshly built row; the button gets its normal look. A "shape:"
    // icon is a mask drawn in the icon's colour from the template (the row's ink); a picture
    // (a character's portrait, an accessory) keeps its own colours.
    void Fill(const std::string& iconSprite, const std::string& name, int32_t price,
              int32_t premiumPrice);
    void ShowCount(int32_t owned);
    // Takes the button away for a price above the balance (and colours that price red,
    // the others black) and for an owned item (disabled look, label "Owned").
    void RefreshButton(int32_t coins, int32_t premium, int32_t price, int32_t premiumPrice,
                       bool owned);

    // The text on the buy button ("Buy" or "Owned").
    std::string ButtonLabel() const;

private:
    void SetButtonSprite(const ButtonSprite& look);

    glm::vec4 m_ShapeColor{-1.0f};  // the icon's colour as the template gave it
};

}  // namespace qmx
