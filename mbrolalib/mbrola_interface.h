// SPDX-License-Identifier: GPL-3.0-or-later
// The C interface of the synthesizer library, as the library defines it.
#pragma once

#include "mbrolalib/mbrola_call.h"

extern "C" {
int MBROLA_CALL init_MBR(char* database);
int MBROLA_CALL init_rename_MBR(char* database, char* renaming, char* cloning);
int MBROLA_CALL write_MBR(char* lines);
// Returns 1 on success, or a negative error number.
int MBROLA_CALL flush_MBR(void);
int MBROLA_CALL read_MBR(short* buffer, int wanted);
// The count is in samples: two bytes each for type 0, one byte each for types 1 to 3.
int MBROLA_CALL readtype_MBR(void* buffer, int wanted, int sample_type);
void MBROLA_CALL close_MBR(void);
int MBROLA_CALL reset_MBR(void);
int MBROLA_CALL lastError_MBR(void);
// Returns the buffer it was given, cut to fit and terminated.
char* MBROLA_CALL lastErrorStr_MBR(char* buffer, int size);
void MBROLA_CALL setNoError_MBR(int no_error);
int MBROLA_CALL getNoError_MBR(void);
void MBROLA_CALL setFreq_MBR(int hertz);
int MBROLA_CALL getFreq_MBR(void);
void MBROLA_CALL setVolumeRatio_MBR(float ratio);
float MBROLA_CALL getVolumeRatio_MBR(void);
char* MBROLA_CALL getVersion_MBR(char* buffer, int size);
// Returns the length of the whole text, which may exceed what fitted in the buffer; 0 when there
// is no such fact.
int MBROLA_CALL getDatabaseInfo_MBR(char* buffer, int size, int index);
void MBROLA_CALL setParser_MBR(void* parser);
// The caller owns the returned handle and must end it with close_Phone.
void* MBROLA_CALL init_Phone(char* name, float length);
void MBROLA_CALL reset_Phone(void* phone);
void MBROLA_CALL close_Phone(void* phone);
void MBROLA_CALL appendf0_Phone(void* phone, float position, float hertz);
}
