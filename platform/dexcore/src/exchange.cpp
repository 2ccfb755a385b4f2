/*
 * Stores the data, path and format an importer or exporter works with, and drives an export by
 * calling doStep until it answers false or the bound is reached.
 */
#include "dexcore/dex_exchange.h"

#include <algorithm>

namespace brv::ie {

IDexImporter::~IDexImporter() = default;

DexImporterImpl::DexImporterImpl(DexData* data, const CBrvStringW& path, const DexFormat* format)
    : m_pData(data), m_path(path), m_pFormat(format) {}

DexImporterImpl::~DexImporterImpl() = default;

IDexExporter::~IDexExporter() = default;

DexExporterImpl::DexExporterImpl(DexData* data, const CBrvStringW& path, const DexFormat* format)
    : m_pData(data), m_path(path), m_pFormat(format) {}

DexExporterImpl::~DexExporterImpl() = default;

EDexResult DexExporterImpl::doExport() {
    const long steps = std::max(0, getNumberOfSteps());
    // A bound, so that an exporter that never answers false cannot hold the
    // host forever.
    const long calls = steps + 2;
    long done = 0;
    for (long call = 0; call < calls; ++call) {
        if (!doStep()) {
            // An exporter of 3 steps must answer true four times and then false to be ok; a false
            // at the fourth call means nothing done, and five true answers end in eDexError.
            m_result = done > steps ? eDexOk : eDexNothingDone;
            return m_result;
        }
        ++done;
    }
    m_result = eDexError;
    return m_result;
}

} // namespace brv::ie
