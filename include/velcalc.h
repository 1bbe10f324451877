/* velcalc: the C interface of the gear-machining library.
 *
 * Every exported entry has the same shape:
 *
 *     void VEL_CALL vel_<name>(VelArg* result, VelArg* args, int32_t argCount);
 *
 * `args` are the entry's arguments in declaration order, argCount values
 * one after another. A class member takes the object's handle as args[0].
 * `result` may be NULL when the caller wants no result.
 *
 * VelArg is VelValue (below) in the ELF libraries and the Automation VARIANT
 * in the Windows DLLs, where the host's macro language passes its Variants:
 * `ByRef result As Variant, ByRef firstArg As Variant, ByVal argCount As
 * Long`, called with the first element of a Variant array. The 32-bit DLL's
 * entries are stdcall and exported as vel_<name>@12, except l1ghp5iwfsp.
 *
 * Ownership, VelValue: everything the caller passes in stays the caller's.
 * A result the library fills (its text and its array) belongs to the caller
 * afterwards and is freed with velFreeValue. Texts are UTF-8.
 *
 * Ownership, VARIANT: the arguments stay the caller's; the library reads
 * them and takes its own reference to an object it keeps. The library first
 * clears *result (VariantClear) and then writes a value that belongs to the
 * caller, who frees it with VariantClear (or velFreeValue). Texts are BSTRs
 * (UTF-16; a text with an unpaired surrogate is refused).
 *
 * By reference: numbers passed by reference are the caller's own variables.
 * An entry that writes an argument back replaces its numeric content (type
 * and number: Integer, Long, Double, Date, Boolean or Empty) and never
 * touches an argument that holds a text, an object or an array. In a
 * VARIANT: an argument that holds a number or is VT_EMPTY is replaced
 * whole (it may change type, Empty to Double for one); a VT_BYREF to a
 * number (VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BOOL, VT_UI1,
 * VT_I8) gets the new number written through the reference, converted to
 * the variable's own type, and stays as it was where that type cannot hold
 * it; a VT_BYREF | VT_VARIANT is the Variant it points to. An entry writes
 * back also when it fails after changing the number.
 *
 * No entry lets a failure escape: a function or property entry answers
 * #VALUE! (VEL_ERROR with code 2015; in a VARIANT, VT_ERROR with the host's
 * code 0x800A07DF), a procedure returns normally. An argument of a type the
 * entry cannot use is such a failure, and so are argCount < 0 and NULL
 * args with argCount > 0. A class create entry gives its handle as
 * VEL_OBJECT with the handle in n.i, in a VARIANT as VT_I4.
 */
#ifndef VELCALC_H
#define VELCALC_H

#include <stdint.h>
#if defined(_WIN32)
#include <oaidl.h>
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define VEL_CALL __stdcall
#else
#define VEL_CALL
#endif

#if defined(VEL_EXPORTS_BY_DEF)
/* Building the DLLs: their module-definition file names every export, so
 * that one of them can carry another name than the compiled one. */
#define VEL_API
#elif defined(_WIN32)
#define VEL_API __declspec(dllexport)
#else
#define VEL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Value types, numbered as the host's variant types. */
enum {
  VEL_EMPTY = 0,
  VEL_NULL = 1,
  VEL_INTEGER = 2,  /* 16-bit, in n.i */
  VEL_LONG = 3,     /* 32-bit, in n.i */
  VEL_DOUBLE = 5,   /* in n.d */
  VEL_DATE = 7,     /* OLE date serial, in n.d */
  VEL_STRING = 8,   /* UTF-8 in text */
  VEL_OBJECT = 9,   /* a host object in object, or a class handle in n.i (object NULL) */
  VEL_ERROR = 10,   /* error code in n.i; 2015 is #VALUE! */
  VEL_BOOLEAN = 11, /* -1 true, 0 false, in n.i */
  VEL_ARRAY = 8192  /* 2-D array in array */
};

typedef struct VelArray VelArray;

typedef struct VelValue {
  int32_t type;
  int32_t reserved;
  union {
    int32_t i;
    double d;
  } n;
  char* text;
  void* object;
  VelArray* array;
} VelValue;

struct VelArray {
  int32_t lower1, upper1, lower2, upper2;
  VelValue* items; /* row by row: (lower1, lower2), (lower1, lower2 + 1), ... */
};

#if defined(_WIN32)
typedef VARIANT VelArg;
#else
typedef VelValue VelArg;
#endif

typedef void(VEL_CALL* VelEntry)(VelArg* result, VelArg* args, int32_t argCount);

/* Entry kinds of the table. */
enum {
  VEL_KIND_PROCEDURE = 0,
  VEL_KIND_FUNCTION = 1,      /* result: a host value; #VALUE! on failure, Empty after a stop */
  VEL_KIND_PROPERTY_GET = 2,  /* as a function */
  VEL_KIND_PROPERTY_LET = 3,  /* as a procedure */
  VEL_KIND_DOUBLE_MEMBER = 4, /* result: a plain Double; NaN on failure, 0 after a stop */
  VEL_KIND_VALUE_MEMBER = 5,  /* class member with a host-value result; as a function */
  VEL_KIND_CLASS_CREATE = 6,  /* result: a class handle */
  VEL_KIND_CLASS_RELEASE = 7, /* args[0]: the handle */
  VEL_KIND_EVENT_HANDLER = 8  /* as a procedure */
};

/* Frees the text and array a library-filled value holds; leaves it Empty.
 * In the Windows DLLs: VariantClear. */
VEL_API void VEL_CALL velFreeValue(VelArg* value);

/* The entry table: the number of entries, the name and kind of entry i, and
 * an entry by its name ("computeArcCos", "ToothThickness.OverBallDiameter",
 * "ToothThickness.NumberOfTeeth.Let"). NULL when there is no such entry. */
VEL_API int32_t VEL_CALL velEntryCount(void);
VEL_API const char* VEL_CALL velEntryName(int32_t index);
VEL_API const char* VEL_CALL velEntrySymbol(int32_t index);
VEL_API int32_t VEL_CALL velEntryKind(int32_t index);
VEL_API VelEntry VEL_CALL velFindEntry(const char* name);
/* velFindEntry("velEntryParameters") is an entry of the same shape, not in
 * the table, that describes a row: its one argument is the entry's name,
 * its result the row's parameter list as a text, each parameter its kind
 * and its name, "number z, number mn, int16 k, text hand" ("" for none;
 * kinds number, int16, text, date, variant, object, range, byref; a class
 * member's handle is not listed), Empty when the row declares no list, and
 * #VALUE! for no such entry. An entry with a list refuses another argument
 * count as a failure of the call. */

/* Host services handed in through registerHostService (args: the name as a
 * text, the function; in the ELF libraries the function in `object`, in
 * the Windows DLLs its address as a number, VT_I4 or VT_I8, as the host's
 * macro language gives AddressOf). */
#if defined(_WIN32)
/* Each service's arguments are Variants the library owns; a result goes
 * into `result`, which the library then owns and clears. createUserObject
 * sets a new dialog object; messageBox shows the host's own message box
 * (title Empty: the host's default title) and sets the answer. Without a
 * createAutomationObject the library creates by program identifier itself;
 * without writeDebugLine the lines go to the debugger's output; without
 * messageBox the library shows a Windows message box owned by the host's
 * window. */
typedef void(VEL_CALL* VelCreateAutomationObject)(VARIANT* programId, VARIANT* result);
typedef void(VEL_CALL* VelCreateUserObject)(VARIANT* objectType, VARIANT* result);
typedef void(VEL_CALL* VelUnloadDialog)(VARIANT* dialog);
typedef void(VEL_CALL* VelWriteDebugLine)(VARIANT* line);
typedef void(VEL_CALL* VelMessageBox)(VARIANT* prompt, VARIANT* buttons, VARIANT* title, VARIANT* result);
#else
typedef void*(VEL_CALL* VelCreateAutomationObject)(const char* programId);
typedef void*(VEL_CALL* VelCreateUserObject)(int32_t objectType);
typedef void(VEL_CALL* VelUnloadDialog)(void* dialog);
typedef void(VEL_CALL* VelWriteDebugLine)(const char* line);
#endif

#ifdef __cplusplus
}
#endif

#endif /* VELCALC_H */
