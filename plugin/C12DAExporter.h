// The exporter the factory hands to the host: one export of the current
// dataset's surfaces, polylines and areas into one 12d ASCII file.
//
// The constructor collects what is to be exported; the host then calls
// doStep until it answers false. Each step renders one collected object as
// 12d text into a buffer in memory; the call after the last item puts the
// file header in front of the buffer and writes the whole text to the export
// path in text mode (LF written as CR LF). Until then nothing touches the
// disk, and nothing at all does when no item produced text.
//
// The file is written under a new name beside the target and moved over it
// only when every byte is written and the file closed without error. When
// anything fails (an item that cannot be rendered, a short write, a failed
// close) the target is left as it was and the log gets one record, source
// "C12DAExporter", naming the path and the cause. No exception leaves the
// exporter; the step results are the same either way.
#pragma once

#include "parser/context.h"

#include <dexcore/dex_exchange.h>

#include <boost/variant/variant.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace brv::ie {

class DexObject;
class DexSurface;

// A polyline (object type 4) or an area (type 5) collected from the dataset.
struct ExportLineItem {
    const DexObject* object;
};
struct ExportAreaItem {
    const DexObject* object;
};

// One collected host object, in the order of the alternatives: 0 a surface,
// 1 a line, 2 an area. The host owns the object; it is read when its step
// runs.
using ExportItem = boost::variant<const DexSurface*, ExportLineItem, ExportAreaItem>;

// The text that heads every exported file, before the first item: the
// comment line, an empty line, the null line (when the context has a null
// text), the line "breakline line" and an empty line.
std::string exportHeader(const parse_context_t& context);

class C12DAExporter : public DexExporterImpl {
public:
    // Collects, from the current dataset, every surface (when data type 10
    // is supported), then in one pass every polyline (data type 2) and every
    // area (data type 3) in dataset order.
    C12DAExporter(DexData* data, const CBrvStringW& path, const DexFormat* format);
    ~C12DAExporter() override;

    // The number of collected items; fixed once constructed.
    int getNumberOfSteps() const override;
    // One item per call while items are left (true, also when the item gave
    // no text); then the call that writes the file (true; false when no step
    // ran or no item gave text); then false. False at once when nothing was
    // collected.
    bool doStep() override;

    const std::vector<ExportItem>& getItems() const { return m_items; }

private:
    std::vector<ExportItem> m_items;
    std::size_t m_cursor = 0;
    parse_context_t m_context;
    std::string m_buffer;
    // Set by an item step that failed; the file is then not written.
    bool m_failed = false;
    std::string m_cause;

    void remember_failure(const char* cause) noexcept;
};

} // namespace brv::ie
