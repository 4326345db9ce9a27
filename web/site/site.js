// On a web site, the page as an app (the site folder only, never the
// one-file page): its manifest and icons, and a service worker (sw.js)
// that keeps the page for use offline.  From file://, or in a browser
// without service workers, none of this happens and nothing is asked of
// the network.  At each start, and when the page is looked at again, the
// worker is asked which build the server has; a newer one is installed
// and body.dataset.update is "ready": it waits for the next visit.
(function () {
  'use strict';
  // The build of this page, named by the site step (web/tools/site.py).
  const named = document.querySelector('meta[name="modpow-build"]');
  const build = named ? named.content : '';
  if (!build || !/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator)) {
    return;
  }

  function link(rel, href) {
    const element = document.createElement('link');
    element.rel = rel;
    element.href = href;
    document.head.appendChild(element);
  }
  link('manifest', 'manifest.webmanifest');
  link('apple-touch-icon', 'icons/apple-touch-icon.png');

  function newerReady() {
    if (document.body.dataset.update === 'ready') {
      return;
    }
    document.body.dataset.update = 'ready';
    const note = document.createElement('p');
    note.id = 'update';
    note.className = 'keys';
    note.setAttribute('role', 'status');
    note.textContent = 'A newer version of this page is ready: reload the page to use it.';
    const keys = document.getElementById('keys');
    keys.parentNode.insertBefore(note, keys);
  }

  // Each worker, once in charge, says which build it keeps; asked, the
  // worker says which build the server has, and a build other than this
  // page's is fetched under its own worker address, which no cache holds.
  navigator.serviceWorker.addEventListener('message', function (event) {
    const data = event.data || {};
    if (data.modpowBuild && data.modpowBuild !== build) {
      newerReady();
    }
    if (/^[0-9a-f]+$/.test(data.modpowServerBuild || '') && data.modpowServerBuild !== build) {
      navigator.serviceWorker.register('sw.js?build=' + data.modpowServerBuild).catch(function () {});
    }
  });
  navigator.serviceWorker.startMessages();

  function askServerBuild() {
    const worker = navigator.serviceWorker.controller;
    if (worker) {
      worker.postMessage({modpowCheck: true});
    }
  }

  // After the page's own start; a worker refused (a private window, a
  // policy of the browser's) leaves the page as it is.  The worker's
  // address names the build, so that a new page brings its own worker.
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js?build=' + build).then(function () {
      askServerBuild();
      // Back to a page left open: a newer version may be on the server.
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'visible') {
          askServerBuild();
        }
      });
    }, function () {});
  });
})();
