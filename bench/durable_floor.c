/* The least work a program must do for the durable result of merge passes:
 * the yardstick the journal's and the plan's figures are held against.
 *
 *   durable_floor pass DIR PLAN     each line of PLAN ("base dup ...") as one
 *                                   crash-safe pass; prints the microseconds
 *                                   of the passes (the index read first, once)
 *   durable_floor preview DIR PLAN  reads the index and the length of every
 *                                   data file PLAN names, as a dry run must
 *
 * A pass: one intent record written and synced (the base's length, every
 * record to be blanked with its bytes, every kept name), then without syncs
 * each duplicate's record blanked, its file appended to the base and renamed
 * into LEDGER.UND; then the base, the index, the directory and the folder
 * synced, and the end record synced: six syncs whatever the duplicates. The
 * index records are found once, in memory, as a run that keeps what it read
 * finds them. Nothing is checked: a floor, not a program to trust.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { kRecord = 47, kMostRecords = 32767, kMostDuplicates = 19 };

static char *index_bytes;
static size_t index_length;
static long record_of[100000]; /* ledger number -> its first record, from 1 */

static void die(const char *what) {
  perror(what);
  exit(1);
}

static void read_index(int dir) {
  const int fd = openat(dir, "LEDGER.NDX", O_RDONLY);
  if (fd < 0) die("LEDGER.NDX");
  struct stat status;
  if (fstat(fd, &status) != 0) die("fstat");
  index_length = (size_t)status.st_size;
  index_bytes = malloc(index_length + 1);
  size_t got = 0;
  while (got < index_length) {
    const ssize_t n = read(fd, index_bytes + got, index_length - got);
    if (n <= 0) die("read LEDGER.NDX");
    got += (size_t)n;
  }
  close(fd);
  for (size_t r = 0; (r + 1) * kRecord <= index_length && r < kMostRecords; ++r) {
    const char *at = index_bytes + r * kRecord;
    long number = 0;
    int digits = 0;
    for (; digits < 5 && at[digits] >= '0' && at[digits] <= '9'; ++digits) number = number * 10 + (at[digits] - '0');
    if (digits == 5 && record_of[number] == 0) record_of[number] = (long)r + 1;
  }
}

/* The numbers of one plan line; how many. */
static int numbers_of(char *line, long *numbers) {
  int count = 0;
  for (char *word = strtok(line, " \t\r\n"); word != NULL && count <= kMostDuplicates;
       word = strtok(NULL, " \t\r\n"))
    numbers[count++] = strtol(word, NULL, 10);
  return count;
}

static void put_hex(char *out, const char *bytes, size_t length) {
  static const char digits[] = "0123456789abcdef";
  for (size_t i = 0; i < length; ++i) {
    out[2 * i] = digits[(unsigned char)bytes[i] >> 4];
    out[2 * i + 1] = digits[(unsigned char)bytes[i] & 15];
  }
  out[2 * length] = '\0';
}

static void sync_or_die(int fd) {
  if (fsync(fd) != 0) die("fsync");
}

static void one_pass(int dir, int folder, int journal, int index, int pass, const long *numbers, int count) {
  static char intent[64 * 1024];
  static char buffer[64 * 1024];
  char name[32], kept[32];
  snprintf(name, sizeof name, "LED%05ld.DAT", numbers[0]);
  const int base = openat(dir, name, O_WRONLY | O_APPEND | O_CREAT, 0666);
  if (base < 0) die(name);
  struct stat status;
  if (fstat(base, &status) != 0) die("fstat");

  size_t used = (size_t)snprintf(intent, sizeof intent, "PASS %d %lld %ld\n", pass, (long long)status.st_size,
                                 numbers[0]);
  for (int d = 1; d < count; ++d) {
    const long record = record_of[numbers[d]];
    if (record > 0) {
      char hex[2 * kRecord + 1];
      put_hex(hex, index_bytes + (record - 1) * kRecord, kRecord);
      used += (size_t)snprintf(intent + used, sizeof intent - used, "BLANK %d %ld %s\n", pass, record, hex);
    }
    used += (size_t)snprintf(intent + used, sizeof intent - used, "KEEP %d %d %05ld %05d-%02d.DAT\n", pass, d,
                             numbers[d], pass, d);
  }
  if (write(journal, intent, used) != (ssize_t)used) die("write journal");
  sync_or_die(journal);

  for (int d = 1; d < count; ++d) {
    const long record = record_of[numbers[d]];
    if (record > 0) {
      char *bytes = index_bytes + (record - 1) * kRecord;
      memset(bytes + 5, ' ', 40);
      if (pwrite(index, bytes, kRecord, (off_t)(record - 1) * kRecord) != kRecord) die("pwrite index");
    }
    snprintf(name, sizeof name, "LED%05ld.DAT", numbers[d]);
    const int file = openat(dir, name, O_RDONLY);
    if (file < 0) continue; /* no data file: nothing appended, nothing kept */
    for (;;) {
      const ssize_t n = read(file, buffer, sizeof buffer);
      if (n < 0) die("read");
      if (n == 0) break;
      if (write(base, buffer, (size_t)n) != n) die("write base");
    }
    close(file);
    snprintf(kept, sizeof kept, "%05d-%02d.DAT", pass, d);
    if (renameat(dir, name, folder, kept) != 0) die("renameat");
  }
  sync_or_die(base);
  sync_or_die(index);
  sync_or_die(dir);
  sync_or_die(folder);
  used = (size_t)snprintf(intent, sizeof intent, "END %d\n", pass);
  if (write(journal, intent, used) != (ssize_t)used) die("write journal");
  sync_or_die(journal);
  close(base);
}

static long long microseconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

int main(int argc, char **argv) {
  if (argc != 4 || (strcmp(argv[1], "pass") != 0 && strcmp(argv[1], "preview") != 0)) {
    fprintf(stderr, "usage: %s pass|preview <ledger directory> <plan>\n", argv[0]);
    return 2;
  }
  FILE *plan = fopen(argv[3], "r");
  if (plan == NULL) die(argv[3]);
  const int dir = open(argv[2], O_RDONLY | O_DIRECTORY);
  if (dir < 0) die(argv[2]);
  read_index(dir);
  char line[4096];
  long numbers[kMostDuplicates + 1];

  if (strcmp(argv[1], "preview") == 0) {
    unsigned long long bytes = 0;
    while (fgets(line, sizeof line, plan) != NULL) {
      const int count = numbers_of(line, numbers);
      for (int i = 0; i < count; ++i) {
        char name[32];
        struct stat status;
        snprintf(name, sizeof name, "LED%05ld.DAT", numbers[i]);
        if (fstatat(dir, name, &status, 0) == 0) bytes += (unsigned long long)status.st_size;
      }
    }
    printf("%llu bytes\n", bytes);
    return 0;
  }

  (void)mkdirat(dir, "LEDGER.UND", 0777); /* there already is as good */
  const int folder = openat(dir, "LEDGER.UND", O_RDONLY | O_DIRECTORY);
  const int journal = openat(dir, "LEDGER.JNL", O_WRONLY | O_APPEND | O_CREAT, 0666);
  const int index = openat(dir, "LEDGER.NDX", O_RDWR);
  if (folder < 0 || journal < 0 || index < 0) die("open");
  const long long passes_start = microseconds();
  int pass = 0;
  while (fgets(line, sizeof line, plan) != NULL) {
    const int count = numbers_of(line, numbers);
    if (count > 0) one_pass(dir, folder, journal, index, ++pass, numbers, count);
  }
  printf("%lld\n", microseconds() - passes_start);
  return 0;
}
