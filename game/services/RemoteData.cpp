/*
 * Holds the values that pace interstitials and fills them from the remote settings, falling back
 * on the same defaults at definition, on reset and for a missing key. LoadRemoteConfig writes
 * every value before it raises RemoteSetupEvent, so a listener added beforehand reads finished
 * settings. The strict parser for comma-separated whole numbers works on its argument alone and
 * shares no state with the rest.
 */
#include "game/services/RemoteData.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "engine/core/Statics.h"
#include "engine/services/RemoteSettings.h"

namespace Tintwell::Managers {

bool RemoteData::ShowInterInstantly = DefaultShowInterInstantly;
int32_t RemoteData::InterstitialTime = DefaultInterstitialTime;
int32_t RemoteData::FirstInterstitialLevel = DefaultFirstInterstitialLevel;
engine::CallbackList<> RemoteManager::RemoteSetupEvent;

namespace {
const engine::Statics::Registration registered{&RemoteData::Reset};
const engine::Statics::Registration remoteManagerRegistered{&RemoteManager::Reset};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int32_t ParsePiece(std::string_view piece) {
    while (!piece.empty() && IsSpace(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && IsSpace(piece.back())) piece.remove_suffix(1);
    // from_chars takes a minus but not a plus; a leading plus is a valid sign here.
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        // Without this check "+-5" would lose its plus and be read as -5.
        if (!piece.empty() && (piece.front() == '-' || piece.front() == '+'))
            throw std::invalid_argument("\"" + std::string(piece) + "\" is not a whole number");
    }
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Tested before the general failure below, which would also catch this error and report
    // "2147483648" as not a whole number.
    if (ec == std::errc::result_out_of_range)
        throw std::out_of_range("\"" + std::string(piece) + "\" is outside the 32-bit range");
    // from_chars stops without an error at the first character it can't use: "12x" gives 12 with
    // `end` on the x. Comparing `end` with the end of the piece refuses such leftovers, and "1 2"
    // as well, since only outer spaces are trimmed.
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size())
        throw std::invalid_argument("\"" + std::string(piece) + "\" is not a whole number");
    return value;
}
}  // namespace

std::vector<int32_t> RemoteData::ConvertStringToIntArray(std::string_view text) {
    std::vector<int32_t> out;
    size_t start = 0;
    for (;;) {  // empty pieces are kept, so "1,,2" and "1," fail on the empty one
        const size_t comma = text.find(',', start);
        // In "4, -2,10" the commas lie at 1 and 5, so the pieces are "4", " -2" and "10". An empty
        // text is one empty piece and throws instead of giving an empty list.
        out.push_back(ParsePiece(text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) return out;
        // After a trailing comma this equals the text's length, which substr still accepts and
        // turns into an empty piece.
        start = comma + 1;
    }
}

void RemoteData::Reset() {
    (void)registered;
    ShowInterInstantly = DefaultShowInterInstantly;
    InterstitialTime = DefaultInterstitialTime;
    FirstInterstitialLevel = DefaultFirstInterstitialLevel;
}

void RemoteManager::LoadRemoteConfig() {
    using engine::RemoteSettings;
    RemoteData::ShowInterInstantly = 
        RemoteSettings::GetBool("showInterInstantly", RemoteData::DefaultShowInterInstantly);
    RemoteData::InterstitialTime = 
        RemoteSettings::GetInt("interTime", RemoteData::DefaultInterstitialTime);
    RemoteData::FirstInterstitialLevel = 
        RemoteSettings::GetInt("interLevel", RemoteData::DefaultFirstInterstitialLevel);
    RemoteSetupEvent.Invoke();
}

void RemoteManager::Reset() {
    RemoteSetupEvent.Clear();
}

}  // namespace Tintwell::Managers
