// The Huespeak row interpreter: one clause over one row of pixels, in saturated 4.12 fixed point.
#pragma once

#include <cstdint>

#include "color/huespeak/HuespeakClause.h"
#include "color/huespeak/HuespeakRowContext.h"

// Message of the Huespeak string list for a variable read before any clause assigned it.
constexpr int16_t kHuespeakUnsetVariableMessage = 14;

// What an op does with its destination: 1, the destination register's row receives the result;
// 2, the destination row is stored into the destination term afterwards.
constexpr uint8_t kHuespeakWritesRegister = 1;
constexpr uint8_t kHuespeakStoresResult = 2;
constexpr int16_t kHuespeakCopyOp = 1;
constexpr int16_t kHuespeakSwapOp = 2;
constexpr int16_t kHuespeakLastOp = 29;
uint8_t huespeak_op_flags(int16_t op);

// entry i = (i * 65536 / 255) / 16, so 255 gives 4096.
void fill_huespeak_byte_table(int16_t* table);

// False when an operand cannot be fetched (a register read before it was ever written).
bool run_huespeak_clause(HuespeakRowContext& context, const HuespeakClause& clause);
// The row of the term's values: its scratch register's row filled, or a register's own row;
// none after the unset-variable message.
int16_t* fetch_huespeak_operand(HuespeakRowContext& context, const HuespeakTerm& term);
// Writes the values into the channel the term names; other kinds change nothing.
void store_huespeak_row(HuespeakRowContext& context, const HuespeakTerm& term, const int16_t* row);
