// The document information of a worksheet file in its container: one
// object of value type "Doc Info Object" carrying "Doc Info Property"
// (the word 1) and one property per field. A text field's value is its
// field id, its length n and n bytes of text (no terminator); a fixed
// field's value is its field id, the length of what follows and the data.
// The block these fill and empty is the open-file record's (openfile.h).
#pragma once

#include <cstdint>

#include "pathobj.h"

constexpr const char* kDocInfoType = "Doc Info Object";
constexpr const char* kDocInfoProperty = "Doc Info Property";
constexpr const char* kDocInfoCommentsProperty = "Doc Info Comments";
constexpr const char* kDocInfoTitleProperty = "Doc Info Title";
constexpr const char* kDocInfoSubjectProperty = "Doc Info Subject";
constexpr const char* kDocInfoKeywordsProperty = "Doc Info Keywords";
constexpr const char* kDocInfoRevisionsProperty = "Doc Info Revisions";
constexpr const char* kDocInfoAuthorProperty = "Doc Info Author";
constexpr const char* kDocInfoLastRevisorProperty = "Doc Info Last Revisor";
constexpr const char* kDocInfoCreationDateProperty = "Doc Info Creation Date";
constexpr const char* kDocInfoLastRevisionDateProperty = "Doc Info Last Revision Date";
constexpr const char* kDocInfoEditingTimeProperty = "Doc Info Editing Time";
constexpr const char* kDocInfoRevisionsCountProperty = "Doc Info Revisions Count";

// Objects of other programs that the open path looks for.
constexpr const char* kVersionManagerType = "CR3";
constexpr const char* kVersionManagerProperty = "CR3 Property";
constexpr const char* kRangeRoutingType = "Routed Range";
constexpr const char* kRangeRoutingProperty = "Routed Range Property";
constexpr const char* kVersionManagerTool = "Version Manager";
constexpr const char* kRangeRoutingTool = "Zivod Idiriva";

// The field ids: the same numbers by which the open-file record's block
// addresses its fields.
enum DocInfoFieldId : uint16_t {
  kDocFieldComments = 0,
  kDocFieldTitle = 1,
  kDocFieldSubject = 2,
  kDocFieldKeywords = 3,
  kDocFieldRevisions = 4,
  kDocFieldLastRevisor = 5,
  kDocFieldEditingTime = 6,
  kDocFieldCreationDate = 7,
  kDocFieldAuthor = 9,
  kDocFieldLastRevisionDate = 10,
  kDocFieldRevisionsCount = 12,
};

// Largest texts written, by field.
constexpr uint16_t kDocTextMaxShort = 256;      // comments, title, subject, keywords
constexpr uint16_t kDocTextMaxRevisions = 2048;
constexpr uint16_t kDocTextMaxName = 128;       // author, last revisor

// The user name: property 18 of object designator 8192 of the property
// service.
constexpr uint16_t kPropertyUserName = 18;
constexpr uint16_t kPropertyObjectUser = 8192;
constexpr int kUserNameBytes = 257;


// DocInfoWrite: the document information of the file being saved
// (g_wksSave's file and kind) into the current container, after the records.
// 0 or a message (9237 when no container is open).
int DocInfoWrite();
// DocInfoRead: the document information of the current container into the
// block of the file being read (the reading state's target file). 0.
int DocInfoRead();
// DocInfoPeek: one text field (0 comments, 1 title, 2 subject, 3 keywords,
// 4 revisions, 5 last revisor) of the file at the path into the buffer,
// terminated, at most bufferSize - 1 characters; an empty text when the
// file or the field is missing. Nothing when bufferSize is 0 or the field
// is 6 or more.
void DocInfoPeek(const PathObj* path, int fieldIndex, char* buffer, int bufferSize);
// DocInfoOpenObjects: what the open path does with the current container
// of a kind-4098 file: the version manager and the range-routing tool are
// attached when their objects are there, then the document information is
// read when its object is there. 0.
int DocInfoOpenObjects();
