// Every vocabulary of the map: the words callers and files use for its enumerations, one
// table per vocabulary and one file per record family. Each table reads a word, writes a
// value's word, and words the refusal of a word it does not know; a format that spells a
// value otherwise (spellings.hpp) has its words in the same table (support/word_table.hpp).
#pragma once

#include "core/keywords/building_words.hpp"
#include "core/keywords/lane_words.hpp"
#include "core/keywords/metadata_words.hpp"
#include "core/keywords/object_words.hpp"
#include "core/keywords/road_words.hpp"
#include "core/keywords/spellings.hpp"
#include "core/keywords/structure_words.hpp"
