// dexcore: the host's data (current dataset and dictionaries), its stop
// flag, and the description of an exchange format.
#pragma once

#include "dexcore/dex_alignment.h"
#include "dexcore/dex_host_object.h"
#include "dexcore/dex_layer.h"
#include "dexcore/dex_object.h"
#include "dexcore/dex_surface.h"
#include "dexcore/dex_types.h"

#include <atomic>
#include <initializer_list>
#include <vector>

namespace brv::ie {

// The host's request to stop a running import or export.
//
// Reading the flag is a poll: `if (DexData::stopProcess_)` converts it to
// bool, which counts the poll and may raise the flag when a test has armed
// it to go up after a number of polls (dexcore/dex_testing.h). The host (or
// a test) raises and lowers it by assigning true or false. Any thread may
// read or assign it; the poll count is exact while one thread polls.
class DexStopFlag {
public:
    constexpr DexStopFlag() = default;
    DexStopFlag(const DexStopFlag&) = delete;
    DexStopFlag& operator=(const DexStopFlag&) = delete;

    // A poll.
    operator bool() const;
    DexStopFlag& operator=(bool raised);

    // For the host and tests: the state without counting a poll, the number
    // of polls since the process started, and the arming of the stop switch.
    bool peek() const { return m_raised.load(); }
    unsigned long getPollCount() const { return m_polls.load(); }
    void raiseAfterPolls(unsigned long polls);
    void disarm() { m_countdown.store(-1); }

private:
    mutable std::atomic<bool> m_raised{false};
    mutable std::atomic<unsigned long> m_polls{0};
    // Polls still to answer before the flag goes up; -1 when not armed.
    mutable std::atomic<long> m_countdown{-1};
};

// The objects of one dataset: drawable objects, surfaces and alignments, each
// list in the order of adding.
class DexDataset {
public:
    DexDataset();
    ~DexDataset();
    DexDataset(const DexDataset&) = delete;
    DexDataset& operator=(const DexDataset&) = delete;

    // Each takes the object over and appends it. Answers false for null and
    // for an object already in the dataset (which changes nothing). Expected
    // constant time: membership is hashed on the object. Inline, as the
    // getters are: an import adds, and a listing asks for, hundreds of
    // thousands of objects.
    bool add(DexObject* object) { return m_objects.append(object); }
    bool add(DexSurface* surface) { return m_surfaces.append(surface); }
    bool add(DexAlignment* alignment) { return m_alignments.append(alignment); }

    int getNumberOfElements() const { return m_objects.size(); }
    DexObject* getObjectAt(int index) const { return m_objects.at(index); }
    int getNumberOfSurfaces() const { return m_surfaces.size(); }
    DexSurface* getSurfaceAt(int index) const { return m_surfaces.at(index); }
    int getNumberOfAlignments() const { return m_alignments.size(); }
    DexAlignment* getAlignmentAt(int index) const { return m_alignments.at(index); }

private:
    detail::DexHeldList<DexObject> m_objects;
    detail::DexHeldList<DexSurface> m_surfaces;
    detail::DexHeldList<DexAlignment> m_alignments;
};

// What an exchange gets from the host: the current dataset, the draw
// dictionary of layers and the dictionary of alignment parts. It owns all
// three and what they hold; the dataset goes first when it is destroyed, so
// that no object outlives the layer it refers to.
class DexData {
public:
    static DexStopFlag stopProcess_;

    // withDrawDictionary false builds data without a draw dictionary
    // (getIEDrawDictionary then answers null), as some host applications do.
    explicit DexData(bool withDrawDictionary = true);
    ~DexData();
    DexData(const DexData&) = delete;
    DexData& operator=(const DexData&) = delete;

    DexDataset* getCurDataset() { return &m_dataset; }
    const DexDataset* getCurDataset() const { return &m_dataset; }
    DexDrawDictionary* getIEDrawDictionary() { return m_hasDrawDictionary ? &m_draw : nullptr; }
    const DexDrawDictionary* getIEDrawDictionary() const {
        return m_hasDrawDictionary ? &m_draw : nullptr;
    }
    DexAlignmentPartsDictionary* getIEAlignmentPartsDictionary() { return &m_parts; }
    const DexAlignmentPartsDictionary* getIEAlignmentPartsDictionary() const { return &m_parts; }

private:
    // Destroyed in reverse order: the dataset first.
    DexDrawDictionary m_draw;
    DexAlignmentPartsDictionary m_parts;
    DexDataset m_dataset;
    bool m_hasDrawDictionary;
};

// An exchange format: its id (a GUID text) and the data types it carries.
class DexFormat {
public:
    DexFormat(const CBrvStringW& id, std::initializer_list<EDexDataType> dataTypes);
    DexFormat(const CBrvStringW& id, std::vector<EDexDataType> dataTypes);

    const CBrvStringW& getId() const { return m_id; }
    // Ids are GUIDs and compare without regard to the case of the letters
    // A to Z. Null answers false.
    bool isIdEqual(const wchar_t* id) const;
    // True when the type is one of the format's own; eDexDataAll is a type of
    // its own, not a stand-in for the others.
    bool isDataTypeSupported(EDexDataType type) const;
    const std::vector<EDexDataType>& getDataTypes() const { return m_dataTypes; }

private:
    CBrvStringW m_id;
    std::vector<EDexDataType> m_dataTypes;
};

} // namespace brv::ie
