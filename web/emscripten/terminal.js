// The program's standard streams and its key wait, served by the page.
// Every call goes to Module.terminal, which the page gives each instance:
//   write(fd, bytes)      bytes written to standard output (1) or error (2)
//   read(max, done)       calls done(bytes) with at most max bytes of
//                         standard input, or with none at the end of input
//   waitForKey(done)      calls done() after one key press or tap
// A read and the key wait suspend the program (asyncify) until done is
// called; a run that the page ends meanwhile is never resumed.

mergeInto(LibraryManager.library, {
  fd_write__sig: 'iiiii',
  fd_write: function (fd, iov, iovcnt, pnum) {
    if (fd !== 1 && fd !== 2) {
      return 8; // EBADF: WASI's number, which the C library reads
    }
    let total = 0;
    for (let i = 0; i < iovcnt; i++) {
      const ptr = HEAPU32[(iov + i * 8) >> 2];
      const len = HEAPU32[(iov + i * 8 + 4) >> 2];
      Module['terminal'].write(fd, HEAPU8.slice(ptr, ptr + len));
      total += len;
    }
    HEAPU32[pnum >> 2] = total;
    return 0;
  },

  fd_read__sig: 'iiiii',
  fd_read__deps: ['$Asyncify'],
  fd_read: function (fd, iov, iovcnt, pnum) {
    if (fd !== 0) {
      return 8; // EBADF: WASI's number, which the C library reads
    }
    let room = 0;
    for (let i = 0; i < iovcnt; i++) {
      room += HEAPU32[(iov + i * 8 + 4) >> 2];
    }
    return Asyncify.handleSleep(function (wakeUp) {
      Module['terminal'].read(room, function (bytes) {
        let done = 0;
        for (let j = 0; j < iovcnt && done < bytes.length; j++) {
          const ptr = HEAPU32[(iov + j * 8) >> 2];
          const len = HEAPU32[(iov + j * 8 + 4) >> 2];
          const n = Math.min(len, bytes.length - done);
          HEAPU8.set(bytes.subarray(done, done + n), ptr);
          done += n;
        }
        HEAPU32[pnum >> 2] = done;
        wakeUp(0);
      });
    });
  },

  modpow_wait_key__sig: 'i',
  modpow_wait_key__deps: ['$Asyncify'],
  modpow_wait_key: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['terminal'].waitForKey(function () {
        wakeUp(0);
      });
    });
  },
});
