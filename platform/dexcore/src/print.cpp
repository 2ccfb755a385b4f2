#include "dexcore/dex_print.h"

#include <iomanip>
#include <sstream>

namespace dexcore {

using namespace brv::ie;

std::string utf8_text(const CBrvStringW& text) {
    std::string out;
    for (const wchar_t* p = text.GetString(); *p; ++p) {
        auto c = static_cast<std::uint32_t>(*p);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string utf8_text(const std::string& text) {
    return utf8_text(CBrvStringW(text.c_str(), brv_text::CP_DEFAULT));
}

namespace {

std::string quoted(const CBrvStringW& text) {
    return "\"" + utf8_text(text) + "\"";
}

std::string num(double v) {
    if (v == 0.0)
        v = 0.0; // no "-0"
    std::ostringstream s;
    s << std::setprecision(10) << v;
    return s.str();
}

std::string rgb(DexColor c) {
    return "rgb(" + std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," +
           std::to_string((c >> 16) & 0xFF) + ")";
}

std::string indent(int level) {
    return std::string(2 * static_cast<std::size_t>(level), ' ');
}

// " colour rgb(..) width 2 dash 1", only the values that are set.
std::string lineText(const IDexDrawProperties* p) {
    std::string s;
    DexColor c;
    if (p->getColor(c))
        s += " colour " + rgb(c);
    if (p->getDrawType() == eDexDrawLine) {
        const auto* line = static_cast<const DexDrawLineProperties*>(p);
        std::uint8_t w;
        int dash;
        if (line->getWidth(w))
            s += " width " + std::to_string(w);
        if (line->getDashStyle(dash))
            s += " dash " + std::to_string(dash);
    } else {
        const auto* area = static_cast<const DexDrawAreaProperties*>(p);
        std::int16_t t;
        int style;
        if (area->getFillTransparency(t))
            s += " transparency " + std::to_string(t);
        if (area->getFillStyleType(style))
            s += " style " + std::to_string(style);
    }
    return s;
}

std::string stationText(const DexStation& st) {
    std::string s = "y " + num(st.getY()) + " x " + num(st.getX()) + " z ";
    s += st.isHeightDefined() ? num(st.getHeight()) : std::string("undefined");
    return s;
}

std::string objectHead(const char* kind, const DexObject& o) {
    std::string s = std::string(kind) + " " + quoted(o.getName());
    if (o.getLayer())
        s += " layer " + quoted(o.getLayer()->getName());
    if (o.getNumberOfCodes() > 0)
        s += " codes " + std::to_string(o.getNumberOfCodes());
    return s;
}

std::string ownLine(const DexObject& o) {
    return o.getDrawProperties() ? " line" + lineText(o.getDrawProperties()) : std::string();
}

void printObject(const DexObject& o, std::ostream& out) {
    out << indent(2);
    switch (o.getType()) {
    case eDexObjectPolyLine:
    case eDexObjectArea: {
        const auto& line = static_cast<const DexPolyLine&>(o);
        const bool area = o.getType() == eDexObjectArea;
        out << objectHead(area ? "area" : "polyline", o);
        if (line.is2D())
            out << " 2d";
        out << " stations " << line.getNumberOfStations();
        int bulges = 0;
        for (int i = 0; i < line.getNumberOfStations(); ++i)
            bulges += line.getStation(i)->hasBulge() ? 1 : 0;
        if (bulges > 0)
            out << " bulges " << bulges;
        if (line.hasCloseStatus())
            out << " closed " << (line.isClosed() ? "yes" : "no");
        out << ownLine(o);
        if (area) {
            const auto* fill = static_cast<const DexArea&>(o).getAreaDrawProperties();
            if (fill)
                out << " fill" << lineText(fill);
        }
        break;
    }
    case eDexObjectArc: {
        const auto& arc = static_cast<const DexArc&>(o);
        out << objectHead("arc", o);
        if (arc.hasStation())
            out << " centre " << stationText(arc.getStation());
        static const char* const names[] = {" radius ", " end direction ", " start direction "};
        for (int i = 0; i < 3; ++i) {
            double v;
            if (arc.getData(i, v))
                out << names[i] << num(v);
        }
        out << ownLine(o);
        break;
    }
    case eDexObjectDesignPoint: {
        const auto& point = static_cast<const DexDesignPoint&>(o);
        out << objectHead("design point", o) << " at " << stationText(point.getStation());
        out << ownLine(o);
        break;
    }
    default:
        out << objectHead("object", o) << " type " << static_cast<int>(o.getType());
        break;
    }
    out << "\n";
}

std::string segmentEnds(const DexAlignmentSegment& s) {
    return " from y " + num(s.getStartY()) + " x " + num(s.getStartX()) + " to y " +
           num(s.getEndY()) + " x " + num(s.getEndX()) + " length " + num(s.getLength()) +
           " direction " + num(s.getStartDirection());
}

void printSegment(const IDexAlignmentObjInterface& seg, std::ostream& out) {
    out << indent(4);
    switch (seg.getAlignmentObjType()) {
    case eDexAlnIntersectionPoint: {
        const auto& ip = static_cast<const DexIntersectionPoint&>(seg);
        out << "intersection point";
        if (ip.hasPosition())
            out << " y " << num(ip.getY()) << " x " << num(ip.getX());
        static const char* const names[] = {" radius ", " spiral in ", " spiral out "};
        for (int i = 0; i < 3; ++i) {
            double v;
            if (ip.getData(i, v))
                out << names[i] << num(v);
        }
        break;
    }
    case eDexAlnLine:
        out << "line" << segmentEnds(static_cast<const DexAlignmentSegment&>(seg));
        break;
    case eDexAlnCurve: {
        const auto& c = static_cast<const DexCurve&>(seg);
        out << "curve" << segmentEnds(c) << " radius " << num(c.getRadius()) << " sweep "
            << num(c.getSweep());
        break;
    }
    case eDexAlnSpiral: {
        const auto& s = static_cast<const DexSpiral&>(seg);
        out << "spiral" << segmentEnds(s) << " radius " << num(s.getRadius()) << " sweep "
            << num(s.getSweep()) << (s.isFromInfinity() ? " entry" : " exit");
        break;
    }
    }
    out << "\n";
}

void printPart(const IDexAlignmentPart& part, int level, bool withContents, std::ostream& out) {
    const bool horizontal = part.getPartType() == eDexPartHorizontal;
    out << indent(level) << (horizontal ? "horizontal " : "vertical ") << quoted(part.getName())
        << " start chainage " << num(part.getStaStart());
    if (horizontal) {
        const auto& h = static_cast<const DexHorizontalAlignment&>(part);
        out << " segments " << h.getNumberOfSegments() << "\n";
        if (withContents)
            for (int i = 0; i < h.getNumberOfSegments(); ++i)
                printSegment(*h.getSegmentAt(i), out);
        return;
    }
    const auto& v = static_cast<const DexVerticalAlignment&>(part);
    out << " long sections " << v.getNumberOfLongSections() << "\n";
    if (!withContents)
        return;
    static const char* const names[] = {" chainage ", " height ", " length ", " parameter ",
                                        " radius "};
    for (int i = 0; i < v.getNumberOfLongSections(); ++i) {
        const DexLongSection& ls = *v.getLongSectionAt(i);
        out << indent(level + 1)
            << (ls.getType() == eDexLongSectionParabola ? "parabola"
                : ls.getType() == eDexLongSectionCircle
                    ? "circle"
                    : "long section type " + std::to_string(ls.getType()));
        for (int d = 0; d < 5; ++d) {
            double value;
            if (ls.getData(d, value))
                out << names[d] << num(value);
        }
        out << "\n";
    }
}

} // namespace

void print_dataset(const DexData& data, std::ostream& out) {
    const DexDataset& set = *data.getCurDataset();
    out << "dataset\n";
    out << indent(1) << "objects " << set.getNumberOfElements() << "\n";
    for (int i = 0; i < set.getNumberOfElements(); ++i)
        printObject(*set.getObjectAt(i), out);

    out << indent(1) << "surfaces " << set.getNumberOfSurfaces() << "\n";
    for (int i = 0; i < set.getNumberOfSurfaces(); ++i) {
        const DexSurface& s = *set.getSurfaceAt(i);
        out << indent(2) << "surface " << quoted(s.getName()) << " positions "
            << s.getNumberOfPositions() << " triangles " << s.getNumberOfTriangles();
        if (s.getDrawLineProperties())
            out << " line" << lineText(s.getDrawLineProperties());
        out << "\n";
    }

    out << indent(1) << "alignments " << set.getNumberOfAlignments() << "\n";
    for (int i = 0; i < set.getNumberOfAlignments(); ++i) {
        const DexAlignment& a = *set.getAlignmentAt(i);
        out << indent(2) << "alignment " << quoted(a.getName()) << " start chainage "
            << num(a.getStaStart()) << "\n";
        for (int p = 0; p < 2; ++p)
            if (a.getAlignmentPart(p))
                printPart(*a.getAlignmentPart(p), 3, true, out);
    }

    const DexDrawDictionary* draw = data.getIEDrawDictionary();
    if (!draw) {
        out << "layers none\n";
    } else {
        out << "layers " << draw->getNumberOfLayers() << "\n";
        for (int i = 0; i < draw->getNumberOfLayers(); ++i) {
            const DexLayer& layer = *draw->getLayerAt(i);
            out << indent(1) << "layer " << quoted(layer.getName());
            if (const auto* line = layer.getDrawProperties(eDexDrawLine))
                out << " line" << lineText(line);
            if (const auto* area = layer.getDrawProperties(eDexDrawArea))
                out << " fill" << lineText(area);
            out << "\n";
        }
    }

    const DexAlignmentPartsDictionary& parts = *data.getIEAlignmentPartsDictionary();
    out << "alignment parts " << parts.getNumberOfParts() << "\n";
    for (int i = 0; i < parts.getNumberOfParts(); ++i)
        printPart(*parts.getPartAt(i), 1, false, out);
}

std::string dataset_text(const DexData& data) {
    std::ostringstream s;
    print_dataset(data, s);
    return s.str();
}

} // namespace dexcore
