#include "dexcore/dex_data.h"
#include "dexcore/dex_testing.h"

#include <algorithm>

namespace brv::ie {

DexStopFlag DexData::stopProcess_;

DexStopFlag::operator bool() const {
    // A plain increment, not a locked one: an import polls before every
    // triangle of a surface, and a locked add there waits for every store
    // before it. Polls from threads racing on the flag may then go uncounted;
    // the count is exact for the one thread that tests count on.
    m_polls.store(m_polls.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    long left = m_countdown.load();
    while (left >= 0) {
        if (m_countdown.compare_exchange_weak(left, left - 1)) {
            if (left == 0)
                m_raised.store(true);
            break;
        }
    }
    return m_raised.load();
}

DexStopFlag& DexStopFlag::operator=(bool raised) {
    m_raised.store(raised);
    return *this;
}

void DexStopFlag::raiseAfterPolls(unsigned long polls) {
    m_raised.store(false);
    m_countdown.store(static_cast<long>(polls));
}

DexDataset::DexDataset() = default;
DexDataset::~DexDataset() = default;

DexData::DexData(bool withDrawDictionary) : m_hasDrawDictionary(withDrawDictionary) {}
DexData::~DexData() = default;

DexFormat::DexFormat(const CBrvStringW& id, std::initializer_list<EDexDataType> dataTypes)
    : m_id(id), m_dataTypes(dataTypes) {}

DexFormat::DexFormat(const CBrvStringW& id, std::vector<EDexDataType> dataTypes)
    : m_id(id), m_dataTypes(std::move(dataTypes)) {}

bool DexFormat::isIdEqual(const wchar_t* id) const {
    if (!id)
        return false;
    auto fold = [](wchar_t c) { return (c >= L'a' && c <= L'z') ? wchar_t(c - L'a' + L'A') : c; };
    const wchar_t* own = m_id.GetString();
    for (; *own && *id; ++own, ++id)
        if (fold(*own) != fold(*id))
            return false;
    return *own == *id;
}

bool DexFormat::isDataTypeSupported(EDexDataType type) const {
    return std::find(m_dataTypes.begin(), m_dataTypes.end(), type) != m_dataTypes.end();
}

} // namespace brv::ie

namespace dexcore::testing {

void raise_stop_after_polls(unsigned long polls) {
    brv::ie::DexData::stopProcess_.raiseAfterPolls(polls);
}

void reset_stop() {
    brv::ie::DexData::stopProcess_.disarm();
    brv::ie::DexData::stopProcess_ = false;
}

unsigned long stop_polls() {
    return brv::ie::DexData::stopProcess_.getPollCount();
}

} // namespace dexcore::testing
