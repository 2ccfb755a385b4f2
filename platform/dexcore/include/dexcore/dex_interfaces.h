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
class IDexIdInterface {
public:
    virtual EDexObjectsType getType() const = 0;
    virtual std::uint64_t getId() const = 0;

protected:
    virtual ~IDexIdInterface();
};

} // namespace brv::ie
