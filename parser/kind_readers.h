// The reader of each object kind. Each reads the braced body at `pos` into
// the object and, on true, leaves `pos` just behind the body's closing brace.
#pragma once

#include "parser/common.h"
#include "parser/context.h"
#include "parser/objects12d.h"

namespace brv::ie {

bool read_string_2d(parse_context_t& context, text_iterator& pos, text_iterator end,
                    string_2d_t* string);
bool read_string_3d(parse_context_t& context, text_iterator& pos, text_iterator end,
                    string_3d_t* string);
bool read_string_4d(parse_context_t& context, text_iterator& pos, text_iterator end,
                    string_4d_t* string);
bool read_string_polyline(parse_context_t& context, text_iterator& pos, text_iterator end,
                          string_polyline_t* string);
bool read_string_arc(parse_context_t& context, text_iterator& pos, text_iterator end,
                     string_arc_t* string);
bool read_string_circle(parse_context_t& context, text_iterator& pos, text_iterator end,
                        string_circle_t* string);
bool read_string_feature(parse_context_t& context, text_iterator& pos, text_iterator end,
                         string_feature_t* string);
bool read_string_alignment(parse_context_t& context, text_iterator& pos, text_iterator end,
                           string_alignment_t* string);
bool read_string_pipeline(parse_context_t& context, text_iterator& pos, text_iterator end,
                          string_pipeline_t* string);
bool read_string_face(parse_context_t& context, text_iterator& pos, text_iterator end,
                      string_face_t* string);
bool read_string_interface(parse_context_t& context, text_iterator& pos, text_iterator end,
                           string_interface_t* string);
bool read_string_pipe(parse_context_t& context, text_iterator& pos, text_iterator end,
                      string_pipe_t* string);
bool read_string_super(parse_context_t& context, text_iterator& pos, text_iterator end,
                       string_super_t* string);
bool read_tin(parse_context_t& context, text_iterator& pos, text_iterator end, tin_t* tin);

} // namespace brv::ie
