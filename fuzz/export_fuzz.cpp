// The exporter over what an import gives: the input is read and imported
// with every data type, each collected item is rendered as the exporter's
// steps render it, into memory, and the text is read back. The read-back
// must succeed and give one tin per surface, one super string without fill
// per polyline and one with fill per area, in the exporter's order, each
// with as many points (and triangles) as the host object has stations (and
// triangles).
#include "fuzz_support.h"
#include "import_support.h"

#include "parser/characters.h"
#include "parser/objects12d.h"
#include "parser/parse_loop.h"
#include "plugin/C12DAExporter.h"
#include "plugin/ExportLines.h"
#include "plugin/ExportSurfaces.h"
#include "plugin/format_id.h"
#include "plugin/import_result.h"

#include <dexcore/dexcore.h>

#include <boost/variant/apply_visitor.hpp>
#include <boost/variant/get.hpp>

#include <string>
#include <vector>

namespace {

using namespace brv::ie;

struct point_count : boost::static_visitor<std::size_t> {
    std::size_t operator()(const boost::blank&) const { return 0; }
    std::size_t operator()(const super_data_2d_t& d) const { return d.points.size(); }
    std::size_t operator()(const super_data_3d_t& d) const { return d.points.size(); }
    std::size_t operator()(const super_data_polyline_t& d) const { return d.vertices.size(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    twelved_fuzz::initialise();
    // Every data type but design points, which the exporter does not take.
    const std::vector<EDexDataType> types = twelved_fuzz::data_types(0x3E);
    DexData host;
    if (twelved_fuzz::import_bytes(data, size, types, host) != import_done)
        return 0;

    const DexFormat format(CBrvStringW(k_format_id), types);
    C12DAExporter exporter(&host, CBrvStringW(), &format);
    parse_context_t context;
    std::string text;
    for (const ExportItem& item : exporter.getItems()) {
        ExportText out;
        out.context = &context;
        if (const auto* surface = boost::get<const DexSurface*>(&item))
            exportSurface(out, *surface);
        else if (const auto* line = boost::get<ExportLineItem>(&item))
            exportPolyLine(out, line->object);
        else if (const auto* area = boost::get<ExportAreaItem>(&item))
            exportPolyLine(out, area->object);
        if (!out.produced)
            twelved_fuzz::fail("an imported object gave no text");
        if (!text.empty())
            text += line_end_text();
        text += out.text;
    }
    if (text.empty())
        return 0;
    text.insert(0, exportHeader(context));

    const std::uint32_t mask = 7;
    std::vector<boost::shared_ptr<root_12d_t>> back;
    text_iterator pos = text.data();
    if (!parse_12d_text(pos, text.data() + text.size(), &mask, back))
        twelved_fuzz::fail("the exported text does not read back");
    if (back.size() != exporter.getItems().size())
        twelved_fuzz::fail("the read-back has another number of objects");
    for (std::size_t i = 0; i < back.size(); ++i) {
        const ExportItem& item = exporter.getItems()[i];
        tin_t* tin = nullptr;
        string_super_t* super = nullptr;
        back[i]->as_tin(tin);
        back[i]->as_string_super(super);
        if (const auto* surface = boost::get<const DexSurface*>(&item)) {
            if (tin == nullptr)
                twelved_fuzz::fail("a surface did not come back as a tin");
            if (tin->points.size() != static_cast<std::size_t>((*surface)->getNumberOfPositions()))
                twelved_fuzz::fail("a tin came back with another number of points");
            if (tin->triangles.size() !=
                static_cast<std::size_t>((*surface)->getNumberOfTriangles()))
                twelved_fuzz::fail("a tin came back with another number of triangles");
            continue;
        }
        const bool is_area = boost::get<ExportAreaItem>(&item) != nullptr;
        const DexObject* object = is_area ? boost::get<ExportAreaItem>(item).object
                                          : boost::get<ExportLineItem>(item).object;
        if (super == nullptr)
            twelved_fuzz::fail("a polyline or an area did not come back as a super string");
        if (static_cast<bool>(super->solid_fill) != is_area)
            twelved_fuzz::fail("a polyline came back as an area or the other way round");
        const auto* line = dynamic_cast<const DexPolyLine*>(object);
        if (boost::apply_visitor(point_count(), super->data) !=
            static_cast<std::size_t>(line->getNumberOfStations()))
            twelved_fuzz::fail("a super string came back with another number of points");
    }
    return 0;
}
