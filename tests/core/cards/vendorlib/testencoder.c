/* A small encoder library with the vendor's seven symbols, for the binding's tests. Every call
   records its arguments as text (read back through testencoder_last_call) and answers fixed data, so
   a test can see that each argument arrived in its place and width. Built without Buzzer when
   TESTENCODER_WITHOUT_BUZZER is defined, to check that a missing symbol is reported. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

static char last_call[512];

#define EXPORT __attribute__((visibility("default")))

EXPORT const char *testencoder_last_call(void) { return last_call; }

EXPORT int32_t initializeUSB(uint8_t device)
{
    snprintf(last_call, sizeof last_call, "initializeUSB %u", (unsigned)device);
    return 7;
}

EXPORT int32_t ReadCard(uint8_t device, char *card_data)
{
    /* A full 129-character buffer: the station must not read past it. */
    memset(card_data, 'A', 129);
    memcpy(card_data, "551501", 6);
    snprintf(last_call, sizeof last_call, "ReadCard %u", (unsigned)device);
    return 0;
}

EXPORT int32_t GuestCard(uint8_t device, int32_t co_id, uint8_t card_number, int32_t priority, uint8_t dead_bolt,
                         uint8_t public_door, const char *start, const char *end, const char *lock_number,
                         char *card_data_out)
{
    snprintf(last_call, sizeof last_call, "GuestCard %u %d %u %d %u %u %s %s %s", (unsigned)device, co_id,
             (unsigned)card_number, priority, (unsigned)dead_bolt, (unsigned)public_door, start, end, lock_number);
    memset(card_data_out, 'B', 129);
    return 0;
}

EXPORT int32_t CardErase(uint8_t device, int32_t co_id, char *card_data_out)
{
    snprintf(last_call, sizeof last_call, "CardErase %u %d", (unsigned)device, co_id);
    memset(card_data_out, 'C', 129);
    return 3;
}

#ifndef TESTENCODER_WITHOUT_BUZZER
EXPORT void Buzzer(uint8_t device, int32_t duration)
{
    snprintf(last_call, sizeof last_call, "Buzzer %u %d", (unsigned)device, duration);
}
#endif

EXPORT int16_t GetGuestLockNoByCardDataStr(int32_t co_id, const char *card_data, char *lock_number)
{
    snprintf(last_call, sizeof last_call, "GetGuestLockNoByCardDataStr %d %zu", co_id, strlen(card_data));
    /* All 17 characters used, no NUL. */
    memcpy(lock_number, "12345678901234567", 17);
    return 0;
}

EXPORT int16_t GetGuestETimeByCardDataStr(int32_t co_id, const char *card_data, char *expiry)
{
    snprintf(last_call, sizeof last_call, "GetGuestETimeByCardDataStr %d %zu", co_id, strlen(card_data));
    strcpy(expiry, "2603081200");
    return 0;
}
