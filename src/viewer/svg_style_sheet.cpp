/*
 * Holds the whole style sheet as one compile-time string, its adjacent literals joined without a
 * line break, and hands out a view of it. The order of the rules matters: ":where" adds no
 * specificity, so ".korvane-view :where(...)" and ".kv-below :where(...)" weigh the same as a
 * single class, and the later rule wins. That is how kv-surface gets its butt ends despite the
 * round default, and how kv-broken keeps its 6 5 dashes inside kv-below. Moving the general rules
 * down would undo both.
 */
#include "viewer/svg_style_sheet.hpp"

namespace korvane::viewer {

namespace {

// One rule a line: the selector, "{", the declarations, "}".
constexpr std::string_view kStyleSheet =
    "<style>"
    ".korvane-view{font-family:ui-sans-serif,system-ui,-apple-system,'Segoe UI',sans-serif}"
    ".korvane-view :where(polyline,polygon,line,rect){stroke-linejoin:round;stroke-linecap:round}"
    ".kv-terrain{fill:var(--kv-terrain-fill,rgba(101,163,13,.16));stroke:var(--kv-terrain,#65a30d);stroke-width:.5}"
    ".kv-sidewalk{fill:var(--kv-sidewalk-fill,rgba(148,163,184,.30));stroke:var(--kv-sidewalk,#94a3b8);stroke-width:.6}"
    ".kv-building{fill:var(--kv-building-fill,rgba(120,113,108,.22));stroke:var(--kv-building,#78716c);stroke-width:.6}"
    ".kv-junction{fill:var(--kv-junction-fill,rgba(37,99,235,.10));stroke:var(--kv-junction,#60a5fa);stroke-width:1}"
    ".kv-casing{fill:var(--kv-casing-fill,rgba(51,65,85,.55));stroke:var(--kv-casing,#334155);stroke-width:1.2}"
    ".kv-below{opacity:.45}"
    ".kv-below :where(polyline,polygon){stroke-dasharray:4 3}"
    ".kv-surface{fill:var(--kv-surface,rgba(100,116,139,.16));stroke:var(--kv-surface,rgba(100,116,139,.16));stroke-linecap:butt}"
    ".kv-boundary{stroke:var(--kv-boundary,#64748b);stroke-width:1.6}"
    ".kv-mark{stroke-width:1.1}"
    ".kv-mark-white{stroke:var(--kv-mark-white,#9ca3af)}"
    ".kv-mark-yellow{stroke:var(--kv-mark-yellow,#d4a017)}"
    ".kv-mark-other{stroke:var(--kv-mark-other,#94a3b8)}"
    ".kv-broken{stroke-dasharray:6 5}"
    ".kv-center{stroke:var(--kv-center,#2563eb);stroke-width:1}"
    ".kv-track{stroke:var(--kv-track,#f97316);stroke-width:2}"
    ".kv-movement{stroke:var(--kv-movement,#a855f7);stroke-width:.9;stroke-dasharray:3 4}"
    ".kv-crosswalk{fill:var(--kv-crosswalk-fill,rgba(16,185,129,.18));stroke:var(--kv-crosswalk,#10b981);stroke-width:1}"
    ".kv-stop-line{stroke:var(--kv-stop-line,#ef4444);stroke-width:2.4}"
    ".kv-node{fill:var(--kv-node,#64748b);stroke:none}"
    ".kv-traffic-light{fill:var(--kv-traffic-light,#ef4444);stroke:none}"
    ".kv-traffic-sign{fill:var(--kv-traffic-sign,#eab308);stroke:none}"
    ".kv-agent{fill:var(--kv-agent-fill,rgba(14,165,233,.35));stroke:var(--kv-agent,#0ea5e9);stroke-width:1}"
    ".kv-label{fill:var(--kv-text,#64748b);font-size:13px}"
    ".kv-empty{fill:var(--kv-text,#64748b);font-size:13px}"
    "</style>";

}  // namespace

// The view points at static storage, so it stays valid for the whole run. write_svg appends it
// unescaped, so the rules must not contain a bare less-than sign or ampersand.
std::string_view svg_style_sheet() { return kStyleSheet; }

}  // namespace korvane::viewer
