// dexcore: the small interfaces that several host classes share.
#pragma once

#include "dexcore/dex_types.h"

#include <cstdint>

namespace brv::ie {

// A name. The host's implementation keeps a copy of the text.
class IDexNameInterface {
public:
    // Taken by value: a name made for the object is moved in, so it costs
    // one allocation and not two (a pickup names hundreds of thousands of
    // points).
    virtual void setName(CBrvStringW name);
    virtual const CBrvStringW& getName() const;

protected:
    IDexNameInterface() = default;
    IDexNameInterface(const IDexNameInterface&) = default;
    IDexNameInterface& operator=(const IDexNameInterface&) = default;
    virtual ~IDexNameInterface();

private:
    CBrvStringW m_name;
};

// The identity of a dataset object: its type and a number that the host
// gives every object when it is constructed, unique within the process.
// Only DexObject derives from it, and answers both: the interface holds no
// table of its own, so that an object pays no word for it (a survey pickup
// holds hundreds of thousands of points).
class IDexIdInterface {
public:
    EDexObjectsType getType() const;
    std::uint64_t getId() const;

protected:
    IDexIdInterface() = default;
    ~IDexIdInterface() = default;
};

} // namespace brv::ie
