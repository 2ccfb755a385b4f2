#include "dexcore/dex_host_object.h"
#include "dexcore/dex_interfaces.h"

#include <brvutils/brv_new.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace brv::ie {

DexHostObject::~DexHostObject() {
    if (m_holders != 0) {
        // Freeing it now would leave the host's holders pointing at freed
        // memory; stop loudly at the fault instead.
        std::fprintf(stderr, "dexcore: a host object was destroyed while the host still holds it "
                             "(it was handed over)\n");
        std::abort();
    }
}

void IDexNameInterface::setName(CBrvStringW name) {
    m_name = std::move(name);
}
const CBrvStringW& IDexNameInterface::getName() const {
    return m_name;
}
IDexNameInterface::~IDexNameInterface() = default;

} // namespace brv::ie
