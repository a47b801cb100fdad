// SPDX-License-Identifier: MIT
#include "platform/printer_setting.h"

namespace indemnity::platform {

// Tells the three kinds of printer apart by the whole word or by a prefix, which is cut off the
// target; text that fits neither, such as "cupsx" or an empty setting, becomes a path unchanged.
PrinterSetting ReadPrinterSetting(std::string_view setting) {
  constexpr std::string_view kPrintService = "cups";
  constexpr std::string_view kQueuePrefix = "cups:";
  if (setting == kPrintService) return {PrinterSetting::Kind::kPrintService, ""};
  if (setting.starts_with(kQueuePrefix))
    return {PrinterSetting::Kind::kPrintService, std::string(setting.substr(kQueuePrefix.size()))};
  if (setting.starts_with('|'))
    return {PrinterSetting::Kind::kCommand, std::string(setting.substr(1))};
  return {PrinterSetting::Kind::kPath, std::string(setting)};
}

}  // namespace indemnity::platform
