// Tables of outside databases made from a definition, described into
// ranges, listed, dropped, and command texts sent to a database. The
// commands work on the current driver connection and database of the
// connection steps (outside.h).
#pragma once

#include <cstdint>

constexpr uint16_t kMsgDefinitionShape = 9265;   // a definition neither six columns wide nor one cell
constexpr uint16_t kMsgNoCreation = 9363;
constexpr uint16_t kMsgNoDefinition = 9364;
constexpr uint16_t kMsgBadDefinitionRow = 9365;
constexpr uint16_t kMsgCannotCreate = 9366;
constexpr uint16_t kMsgBadSource = 9496;
constexpr uint16_t kMsgNoDataType = 9509;
constexpr uint8_t kTypeFixed = 7;                // a number of a width and decimal places

// The output range that keeps a definition in the pending list: one cell at
// row 8191, column 255 (the sheet is not compared).
constexpr uint16_t kDefinitionListRow = 8191;
constexpr uint16_t kDefinitionListColumn = 255;

// CreateTablePrepare (1017): a new pending creation in the current
// database, under the range name, with the driver's creation text (up to
// 512 characters), for the table the connection text names.
int CreateTablePrepare(const char* rangeName, const char* creationText);
int CreateTableReset();                                     // 250
// TableDefinitionFill (767): the definition of a source (an outside table's
// reference or a worksheet database range) into the current command's
// argument range, six cells a column, or into the pending list when that
// argument is the list marker. TableDefinitionFillTo takes the output.
int TableDefinitionFill(const void* source);
int TableDefinitionFillTo(const void* source, const void* output);
// CreateTable (1016): the table made from the definition range of the
// current command's argument (a single cell: the pending list), and the
// pending range name bound to it. CreateTableFrom takes the definition.
int CreateTable();
int CreateTableFrom(const void* definition);
int DropTable();                                            // 1018
int TableListToRange(const void* range);                    // 1022
int ColumnListToRange(const void* range);                   // 1019
int DatabaseCommandSend(const char* text);                  // 1025

void OutsideTableServicesRegister();

// The macro commands (keywords 3865 to 3872 in pairs): 0 or a message.
int OutsideUseCmd();
int OutsideCreateCmd();
int OutsideReleaseCmd();
int OutsideSendCmd();
