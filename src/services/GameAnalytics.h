/*
 * Turns a typed call into a named event with keyed values and hands it to Analytics. A public
 * sender forwards its arguments to Send with a GameEvent fixed at compile time; that value is the
 * row number in the catalogue. Matches checks the arguments against the row during compilation,
 * and at run time Send pairs them with the row's keys by position. Nothing is stored between
 * calls. Adding an event therefore means an enumerator, a row at the same position and a sender
 * whose arguments follow the row.
 */
#pragma once
// Every analytics event of the game, in one table, and a typed sender for each. Senders take
// exactly the value kinds of the table (a mismatch does not compile) and add the keys in the
// table's order.
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <variant>

#include "platform/core/Analytics.h"

namespace qmx {

enum class AnalyticsKind { String, Int, Float, Bool };

struct AnalyticsParamSpec {
    const char* key;
    AnalyticsKind kind;
};

struct AnalyticsEventSpec {
    const char* name;
    // Must equal the number of slots filled in params. The slots after it are zero-initialized,
    // with a null key, so nothing may read past this count.
    int paramCount;
    // Seven is the length of the longest row, game_over; a longer event needs a larger array here.
    std::array<AnalyticsParamSpec, 7> params;
};

// Index into the catalogue. "game_start" has two entries: the loadout's bare one and the track
// manager's with the run's choices.
enum class GameEvent {
    PostInstallAction,
    GameStart,
    GameStartRun,
    LevelComplete,
    GameOver,
    CurrencyAcquired,
    CurrencySpent,
    StoreOpened,
    AdOffer,
    AdStart,
    AdComplete,
    AdSkip,
    AdPlay,
    UserEndSession,
    // Not an event: it gives the catalogue its size, so it has to stay last.
    Count
};

namespace analytics_detail {
using K = AnalyticsKind;
// Rows stand in the order of GameEvent because the enumerator is used directly as the index:
// GameStartRun is 2 and so takes the third row. Inserting an enumerator without its row in the
// same place would send later events under the wrong names.
inline constexpr std::array<AnalyticsEventSpec, static_cast<size_t>(GameEvent::Count)> k_Catalogue{{
    {"post_install_action", 0, {}},
    {"game_start", 0, {}},
    {"game_start", 3, {{{"theme", K::String}, {"character", K::String}, {"accessory", K::String}}}},
    {"level_complete", 1, {{{"level_index", K::Int}}}},
    {"game_over",
     7,
     {{{"coins", K::Int},
       {"premium", K::Int},
       {"obstacle_type", K::String},
       {"character_used", K::String},
       {"theme_used", K::String},
       {"score", K::Int},
       {"world_distance", K::Float}}}},
    {"currency_acquired",
     5,
     {{{"item_name", K::String},
       {"amount", K::Int},
       {"source", K::String},
       {"new_balance", K::Int},
       {"type", K::String}}}},
    {"currency_spent",
     4,
     {{{"item_name", K::String},
       {"amount", K::Int},
       {"type", K::String},
       {"new_balance", K::Int}}}},
    {"store_opened", 1, {{{"type", K::String}}}},
    {"ad_offer", 0, {}},
    {"ad_start", 0, {}},
    {"ad_complete", 0, {}},
    {"ad_skip", 0, {}},
    {"ad_play", 3, {{{"distance", K::Float}, {"skipped", K::Bool}, {"shown", K::Int}}}},
    {"user_end_session", 2, {{{"force_exit", K::Bool}, {"timer", K::Float}}}},
}};

// Declared without a body on purpose: a type that has no specialization below, such as double,
// cannot be evaluated in a constant expression, so sending one stops the build.
template <class T>
constexpr AnalyticsKind KindOf();
template <>
constexpr AnalyticsKind KindOf<std::string>() {
    return K::String;
}
template <>
constexpr AnalyticsKind KindOf<int32_t>() {
    return K::Int;
}
template <>
constexpr AnalyticsKind KindOf<float>() {
    return K::Float;
}
template <>
constexpr AnalyticsKind KindOf<bool>() {
    return K::Bool;
}

template <GameEvent E, class... V>
constexpr bool Matches() {
    constexpr const AnalyticsEventSpec& entry = k_Catalogue[static_cast<size_t>(E)];
    // The count is compared before the kinds, so the loop below never indexes past the filled
    // slots of the row.
    if (entry.paramCount != static_cast<int>(sizeof...(V))) return false;
    // The extra String at the end keeps the array from having zero length when an event has no
    // values. The loop stops at sizeof...(V) and never reads it: for LevelComplete the array is
    // {Int, String} and only the Int is compared.
    constexpr AnalyticsKind kinds[] = {KindOf<V>()..., K::String};
    for (size_t i = 0; i < sizeof...(V); ++i)
        if (entry.params[i].kind != kinds[i]) return false;
    return true;
}
}  // namespace analytics_detail

class GameAnalytics {
public:
    static const AnalyticsEventSpec& Entry(GameEvent e) {
        return analytics_detail::k_Catalogue[static_cast<size_t>(e)];
    }

    // Builds the event from the table. Every sender below goes through here.
    template <GameEvent E, class... V>
    static void Send(const V&... values) {
        // V is deduced from the arguments as they are, without conversion. A string literal would
        // arrive as a char array and be refused, which is why the senders take std::string.
        static_assert(analytics_detail::Matches<E, V...>(),
                      "the values do not match the event's parameters in the catalogue");
        const AnalyticsEventSpec& entry = Entry(E);
        // Decided at compile time: an event without parameters uses the overload that takes only a
        // name and builds no list.
        if constexpr (sizeof...(V) == 0) {
            Analytics::CustomEvent(entry.name);
        } else {
            AnalyticsParams params;
            params.reserve(sizeof...(V));
            // The comma fold runs from left to right, so i++ walks the keys in step with the
            // values: AdPlay(12.5f, false, 1) gives distance 12.5, skipped false, shown 1. Naming
            // V in in_place_type picks the variant's alternative outright, so a bool stays a bool
            // and is not converted to a number.
            size_t i = 0;
            ((params.emplace_back(std::piecewise_construct,
                                  std::forward_as_tuple(entry.params[i++].key),
                                  std::forward_as_tuple(std::in_place_type<V>, values))),
             ...);
            Analytics::CustomEvent(entry.name, params);
        }
    }

    static void PostInstallAction() { Send<GameEvent::PostInstallAction>(); }
    static void GameStart() { Send<GameEvent::GameStart>(); }
    // accessory: the worn accessory's name, or "none".
    static void GameStart(const std::string& theme, const std::string& character,
                          const std::string& accessory) {
        Send<GameEvent::GameStartRun>(theme, character, accessory);
    }
    static void LevelComplete(int32_t levelIndex) { Send<GameEvent::LevelComplete>(levelIndex); }
    static void GameOver(int32_t coins, int32_t premium, const std::string& obstacleType,
                         const std::string& characterUsed, const std::string& themeUsed,
                         int32_t score, float worldDistance) {
        // The check sees kinds, not meanings. coins and premium are both Int, so swapping them
        // would still compile and report each under the other's key.
        Send<GameEvent::GameOver>(coins, premium, obstacleType, characterUsed, themeUsed, score,
                                  worldDistance);
    }
    // itemName "fruit" or "anchovies"; source "earned"; type "soft" or "hard".
    static void CurrencyAcquired(const std::string& itemName, int32_t amount,
                                 const std::string& source, int32_t newBalance,
                                 const std::string& type) {
        Send<GameEvent::CurrencyAcquired>(itemName, amount, source, newBalance, type);
    }
    static void CurrencySpent(const std::string& itemName, int32_t amount, const std::string& type,
                              int32_t newBalance) {
        // The last two values stand the other way round than in CurrencyAcquired: here type comes
        // before the new balance.
        Send<GameEvent::CurrencySpent>(itemName, amount, type, newBalance);
    }
    static void StoreOpened(const std::string& type) { Send<GameEvent::StoreOpened>(type); }
    static void AdOffer() { Send<GameEvent::AdOffer>(); }
    static void AdStart() { Send<GameEvent::AdStart>(); }
    static void AdComplete() { Send<GameEvent::AdComplete>(); }
    static void AdSkip() { Send<GameEvent::AdSkip>(); }
    static void AdPlay(float distance, bool skipped, int32_t shown) {
        Send<GameEvent::AdPlay>(distance, skipped, shown);
    }
    // forceExit: quit during a run; timer: real seconds since the application started.
    static void UserEndSession(bool forceExit, float timer) {
        Send<GameEvent::UserEndSession>(forceExit, timer);
    }
};

}  // namespace qmx
