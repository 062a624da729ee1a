// Registers the settings panel with the content loader; called once from RegisterGameTypes.
#pragma once

namespace Tintwell {

void RegisterSettingsTypes();

}  // namespace Tintwell
