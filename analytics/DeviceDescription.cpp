/*
 * Describes the machine from files that Linux provides, falling back to uname when the product
 * name cannot be read. A file that cannot be opened gives an empty line, so failures travel on as
 * empty strings and not as errors.
 */
#include "analytics/DeviceDescription.h"

#include <openssl/evp.h>
#include <sys/utsname.h>

#include <fstream>

namespace Lumo::CustomAnalytics {

namespace {

std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\0')) line.pop_back();
    return line;
}

}  // namespace

std::string DeviceIdentifierFor(const std::string& machineId, const std::string& applicationIdentifier) {
    if (machineId.empty())
        return {};
    // The application's identifier is part of the hashed input, so two applications on one machine
    // get different identifiers.
    const std::string input = applicationIdentifier + ":" + machineId;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3f becomes "3f", and the 32 bytes of the digest give 64
        // digits.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

DeviceDescription DescribeThisDevice(const std::string& applicationIdentifier) {
    DeviceDescription d;
    const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!product.empty()) {
        d.deviceModel = vendor.empty() ? product : product + " (" + vendor + ")";
    } else {
        utsname name{};
        if (uname(&name) == 0)
            d.deviceModel = std::string(name.sysname) + " " + name.machine;
    }
    d.deviceUniqueIdentifier = DeviceIdentifierFor(FirstLine("/etc/machine-id"), applicationIdentifier);
    return d;
}

}  // namespace Lumo::CustomAnalytics
