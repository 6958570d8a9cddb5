#pragma once

#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"
#include "records/AppRecord.h"
#include "records/AvailableUpdate.h"
#include "records/BlockedUpdate.h"
#include "records/HomebrewRetirement.h"
#include "records/InstalledApp.h"
#include "records/ScanSummary.h"

namespace quillmoss {

// The JSON form of the scan records, shared by every store that embeds them: member names are
// the field names, absent optionals are left out and null reads as absent, URLs are absolute
// strings, enums their raw texts, dates as the store's JsonDateForm says.
//
// Each pair plugs into the core codec: `decodeRecord(object, decodeAppRecord)`,
// `jsonRead::record(decodeInstalledApp)`, `out.record(u"app", app, encodeInstalledApp)`.

InstalledApp decodeInstalledApp(JsonDecoder &in);
void encodeInstalledApp(JsonEncoder &out, const InstalledApp &app);

AvailableUpdate decodeAvailableUpdate(JsonDecoder &in);
void encodeAvailableUpdate(JsonEncoder &out, const AvailableUpdate &update);

// A one-member object named after the case: {"macOS":{"_0":"14.0"}} or {"appleSilicon":{}}.
BlockedUpdate::Reason decodeBlockedUpdateReason(JsonDecoder &in);
void encodeBlockedUpdateReason(JsonEncoder &out, const BlockedUpdate::Reason &reason);

BlockedUpdate decodeBlockedUpdate(JsonDecoder &in);
void encodeBlockedUpdate(JsonEncoder &out, const BlockedUpdate &blocked);

HomebrewRetirement decodeHomebrewRetirement(JsonDecoder &in);
void encodeHomebrewRetirement(JsonEncoder &out, const HomebrewRetirement &retirement);

AppRecord decodeAppRecord(JsonDecoder &in);
void encodeAppRecord(JsonEncoder &out, const AppRecord &record);

ScanSummary decodeScanSummary(JsonDecoder &in);
void encodeScanSummary(JsonEncoder &out, const ScanSummary &summary);

} // namespace quillmoss
