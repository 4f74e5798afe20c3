#pragma once
// A purchase in the store: debit both prices, record the item in the profile, save, then
// report the spending ("currency_spent", soft then hard, each only when its price is above 0).
// No balance test is made here: the rows' buttons are the only guard.
//
// When the file cannot be written the purchase is undone in memory, so balances and
// ownership stay what the file holds; the failed save is the one error logged (a warning names
// the item not bought) and no spending is reported.
#include <cstdint>
#include <functional>
#include <string>

namespace qmx {

class PlayerData;

struct StorePurchase {
    std::string itemName;  // what "item_name" reports
    int32_t price = 0;     // fruit
    int32_t premiumPrice = 0;

    // True when bought and saved.
    bool Buy(const std::function<void(PlayerData&)>& record) const;
};

}  // namespace qmx
