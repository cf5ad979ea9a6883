// What the analytics rows say about the machine a session ran on: its model and an identifier
// that is stable for this installation of the application.
//
// The identifier is derived from the machine's id (/etc/machine-id) and the application's
// identifier through SHA-256, never the machine id itself, which must not leave the machine.
#pragma once

#include <string>

namespace Lumo::CustomAnalytics {

struct DeviceDescription {
    std::string deviceModel;
    std::string deviceUniqueIdentifier;
};

// Reads the platform's facts; a fact it cannot read is left empty.
DeviceDescription DescribeThisDevice(const std::string& applicationIdentifier);

// The identifier for a machine id and an application identifier: 64 hex digits, or empty
// without a machine id.
std::string DeviceIdentifierFor(const std::string& machineId, const std::string& applicationIdentifier);

}  // namespace Lumo::CustomAnalytics
