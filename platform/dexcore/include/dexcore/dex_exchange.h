// dexcore: the importer and exporter interfaces that a format plug-in
// implements, and the two factories the host looks up in the plug-in.
//
// The host creates an importer or exporter through the plug-in's factory,
// drives it through its virtual operations and destroys it with `delete`
// (its memory, from brv_operator_new, goes back with std::free). The
// plug-in keeps no reference to what it returns.
#pragma once

#include "dexcore/dex_data.h"
#include "dexcore/dex_host_object.h"
#include "dexcore/dex_types.h"

#include <cstdint>

namespace brv::ie {

// Virtual operations, in slot order: the destructor, doImport.
class IDexImporter : public DexHostObject {
public:
    ~IDexImporter() override;
    // One import into the data given at construction; the result is the
    // plug-in's own code.
    virtual int doImport() = 0;
};

class DexImporterImpl : public IDexImporter {
public:
    // Keeps the data and the format (which outlive the importer) and a copy
    // of the path.
    DexImporterImpl(DexData* data, const CBrvStringW& path, const DexFormat* format);
    ~DexImporterImpl() override;

    DexData* getData() const { return m_pData; }
    const CBrvStringW& getPath() const { return m_path; }
    const DexFormat* getFormat() const { return m_pFormat; }

protected:
    DexData* m_pData;
    CBrvStringW m_path;
    const DexFormat* m_pFormat;
};

// Virtual operations, in slot order: the destructor, doExport,
// getNumberOfSteps, doStep, getIEResult.
class IDexExporter : public DexHostObject {
public:
    ~IDexExporter() override;
    virtual EDexResult doExport() = 0;
    virtual int getNumberOfSteps() const = 0;
    // One step; false when there is nothing more to do.
    virtual bool doStep() = 0;
    virtual EDexResult getIEResult() const = 0;
};

class DexExporterImpl : public IDexExporter {
public:
    DexExporterImpl(DexData* data, const CBrvStringW& path, const DexFormat* format);
    ~DexExporterImpl() override;

    // Runs the export: calls doStep until it answers false, at most
    // getNumberOfSteps() + 2 times (one call per step, the call that finishes
    // the output, and the call that answers false). The result, also kept for
    // getIEResult: eDexOk when doStep answered true more often than there are
    // steps (the output was finished), eDexNothingDone when it answered false
    // sooner, eDexError when it had not answered false by the last call.
    EDexResult doExport() override;
    // The result of the last doExport; eDexNotRun before the first.
    EDexResult getIEResult() const override { return m_result; }

    DexData* getData() const { return m_pData; }
    const CBrvStringW& getPath() const { return m_path; }
    const DexFormat* getFormat() const { return m_pFormat; }
    std::int32_t getStepCounter() const { return m_nStep; }

protected:
    DexData* m_pData;
    CBrvStringW m_path;
    const DexFormat* m_pFormat;
    // The exporter's own count of the steps it took; -1 until it takes one
    // (the host never changes it).
    std::int32_t m_nStep = -1;

private:
    EDexResult m_result = eDexNotRun;
};

} // namespace brv::ie

// The plug-in's factories, exported by these plain names. Each answers null
// when it cannot serve the format.
extern "C" {
typedef brv::ie::IDexImporter* (*DexMakeImporterFn)(brv::ie::DexData* data,
                                                    const brv_text::CBrvStringW& path,
                                                    const brv::ie::DexFormat* format);
typedef brv::ie::IDexExporter* (*DexMakeExporterFn)(brv::ie::DexData* data,
                                                    const brv_text::CBrvStringW& path,
                                                    const brv::ie::DexFormat* format);
}
namespace dexcore {
constexpr const char* kMakeImporterName = "MakeImporter";
constexpr const char* kMakeExporterName = "MakeExporter";
} // namespace dexcore
