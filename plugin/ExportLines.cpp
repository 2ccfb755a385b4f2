/*
 * Turns a host polyline or area into a 12d super string and renders it into the caller's
 * ExportText. Appearance is settled first: each draw property is asked separately of up to three
 * sources, the object, its first code's description and a layer, and the first that answers wins.
 * Stations then become vertices, and one non-finite value ends the whole export. The keyword
 * prefix and the writer come last, so every earlier exit leaves the caller's ExportText as it was
 * passed in.
 */
#include "plugin/ExportLines.h"
#include "plugin/log_codes.h"

#include "parser/colour.h"
#include "parser/keyword_list.h"
#include "parser/values.h"
#include "parser/context.h"
#include "parser/objects12d.h"
#include "parser/string_writer.h"
#include "parser/writer.h"

#include <brvutils/brv_logging.h>
#include <brvutils/brv_string.h>
#include <dexcore/dexcore.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace brv::ie {

namespace {

namespace codes = log_code::export_lines;

// Draw properties of the wanted type from a layer or a code description, or
// null; properties of the other type are never taken for them.
template <class Properties, class Source>
const Properties* properties_of(const Source* source, EDexDrawType type) {
    if (!source)
        return nullptr;
    const IDexDrawProperties* properties = source->getDrawProperties(type);
    if (!properties || properties->getDrawType() != type)
        return nullptr;
    // static_cast checks nothing at run time; the comparison of draw types above is what justifies
    // it. Properties and type must therefore be passed as a matching pair, such as
    // DexDrawLineProperties with eDexDrawLine.
    return static_cast<const Properties*>(properties);
}

// The sources of one chain, in the order they are asked; absent ones null.
template <class Properties> using chain_t = std::array<const Properties*, 3>;

// The first source whose query answers fills `value`; false when none does.
template <class Properties, class Value, class Query>
bool first_answer(const chain_t<Properties>& chain, Value& value, Query query) {
    // An answer ends the search even when it is a neutral value such as width 0, so a later source
    // cannot override it.
    for (const Properties* source : chain)
        if (source && query(*source, value))
            return true;
    return false;
}

} // namespace

using namespace export_text;

void exportPolyLine(ExportText& out, const DexObject* object) {
    // The cast yields null for a null object as well as for one of another class, so one test
    // covers both.
    const auto* line = dynamic_cast<const DexPolyLine*>(object);
    if (!line)
        return;
    const bool is_area = line->getType() == eDexObjectArea;

    boost::shared_ptr<string_super_t> string = create_string_super();
    if (!string) {
        brv_logging::brv_err_log(codes::source, codes::no_string, "");
        return;
    }
    string->time_created = timestamp_t(true);
    string->closed = line->isClosed() ? 1 : 0;
    string->name = narrow(line->getName());
    string->style = default_style();

    // The three sources, found once.
    const DexDrawLineProperties* own = line->getDrawProperties();
    const DexCodeDescription* description = nullptr;
    if (line->getNumberOfCodes() > 0)
        if (const DexCodeValues* code = line->getCode(0))
            description = code->getDescription();
    // The description's layer stands in for draw properties only. The model name further down asks
    // the object again, so an object without a layer can borrow a colour but gets no model.
    const DexLayer* layer = line->getLayer();
    if (!layer && description)
        layer = description->getLayer();

    const chain_t<DexDrawLineProperties> line_chain{
        own, properties_of<DexDrawLineProperties>(description, eDexDrawLine),
        properties_of<DexDrawLineProperties>(layer, eDexDrawLine)};

    DexColor colour = 0;
    if (first_answer(line_chain, colour,
                     [](const DexDrawLineProperties& p, DexColor& v) { return p.getColor(v); }))
        string->colour = colour_t(rgb_from_colorref(static_cast<std::int32_t>(colour)));
    // An own width of 0 with a layer width of 5 leaves the weight as created: the 0 is the first
    // answer, and the layer is not asked.
    std::uint8_t width = 0;
    if (first_answer(
            line_chain, width,
            [](const DexDrawLineProperties& p, std::uint8_t& v) { return p.getWidth(v); }) &&
        width != 0)
        string->weight = static_cast<double>(width);
    // A solid answer likewise stops the search and keeps the default style, even if the layer is
    // dashed.
    int dash = eDexDashSolid;
    if (first_answer(line_chain, dash,
                     [](const DexDrawLineProperties& p, int& v) { return p.getDashStyle(v); }) &&
        dash != eDexDashSolid)
        string->style = "DASHED";

    if (is_area) {
        solid_fill_t fill;
        fill.blend = 0.0;
        const auto* area = dynamic_cast<const DexArea*>(line);
        const chain_t<DexDrawAreaProperties> area_chain{
            area ? area->getAreaDrawProperties() : nullptr,
            properties_of<DexDrawAreaProperties>(description, eDexDrawArea),
            properties_of<DexDrawAreaProperties>(layer, eDexDrawArea)};
        // Colour and transparency are looked up independently and may come from different sources:
        // a layer's colour can be combined with the area's own transparency of 40, giving a blend
        // of 0.4.
        DexColor fill_colour = 0;
        const bool has_fill_colour =
            first_answer(area_chain, fill_colour,
                         [](const DexDrawAreaProperties& p, DexColor& v) { return p.getColor(v); });
        std::int16_t transparency = 0;
        const double blend = first_answer(area_chain, transparency,
                                          [](const DexDrawAreaProperties& p, std::int16_t& v) {
                                              return p.getFillTransparency(v);
                                          })
                                 ? transparency / 100.0
                                 : 0.0;
        // A transparency without any fill colour is dropped. The area still gets a solid_fill,
        // with blend 0.0 and the colour solid_fill_t starts with.
        if (has_fill_colour) {
            fill.colour = colour_t(rgb_from_colorref(static_cast<std::int32_t>(fill_colour)));
            fill.blend = blend;
        }
        string->solid_fill = fill;
    }

    super_data_polyline_t data;
    const int stations = line->getNumberOfStations();
    if (stations > 0)
        data.vertices.reserve(static_cast<std::size_t>(stations));
    for (int i = 0; i < stations; ++i) {
        const DexStation* station = line->getStation(i);
        // A null station is left out, so there may be fewer vertices than stations and its
        // neighbours become adjacent.
        if (!station)
            continue;
        polyline_vertex_t vertex;
        const double* coordinates = station->getCoordinates();
        vertex.x = coordinates[1];
        vertex.y = coordinates[0];
        if (station->isHeightDefined())
            vertex.z = station->getHeight();
        vertex.radius = 0.0;
        vertex.major = 0;
        // A missing height is checked as 0.0 merely to pass the test; vertex.z itself stays empty.
        const std::pair<const char*, double> values[] = {
            {"a station's x", vertex.x},
            {"a station's y", vertex.y},
            {"a station's height", vertex.z ? *vertex.z : 0.0}};
        for (const auto& [what, value] : values)
            if (!std::isfinite(value)) {
                log_not_finite(codes::line_not_finite, is_area ? "area" : "polyline", string->name,
                               what, value);
                return;
            }
        data.vertices.push_back(vertex);
    }
    string->data = std::move(data);

    // Only the object's own layer names the model.
    if (const DexLayer* own_layer = line->getLayer())
        string->model = narrow(own_layer->getName());

    // Used when the caller brings no context; it has to live until the writer returns, since
    // `context` may refer to it.
    parse_context_t fallback;
    parse_context_t& context = out.context ? *out.context : fallback;
    set_keyword_prefix(out, context, {kw_string, kw_super});
    out.produced = write_string_super(context, *string, out.text, true);
    if (!out.produced)
        brv_logging::brv_err_log(codes::source, codes::line_text, "");
}

} // namespace brv::ie
