#include "platform/user/backend.h"

#include "platform/headless/headless.h"

namespace platform::user {
namespace {

const Backend* installed = nullptr;

} // namespace

const Backend& CurrentBackend() {
    return installed ? *installed : headless::HeadlessBackend();
}

void InstallBackend(const Backend* backend) {
    installed = backend;
}

} // namespace platform::user
