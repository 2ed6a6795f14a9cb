// The page in a real browser: two hosts and a switch added, cabled, addressed from the
// host consoles, a ping answered; the lab still there after a reload; the self-test's
// scores shown. Screenshots of every step go to the output directory.
//   node browser_test.mjs DIST OUTDIR [URL]
// Without URL the page is served from DIST by a static server started here.
// PARLEK_WEB_SCREENSHOT: where to keep a copy of the picture of the ping.
// PARLEK_WEB_SUBMIT: a name; the lab is then submitted to the server that served the page
// (the teacher's workbench), which must confirm it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch } from './cdp.mjs';
import { serve } from './serve.mjs';

const [dist, outArg, givenUrl] = process.argv.slice(2);
const outDir = path.resolve(outArg);
fs.mkdirSync(outDir, { recursive: true });
for (const f of fs.readdirSync(outDir)) if (f.endsWith('.png')) fs.rmSync(path.join(outDir, f));

let step = 0;
async function shot(page, name) {
  const file = path.join(outDir, `${String(++step).padStart(2, '0')}-${name}.png`);
  await page.screenshot(file);
  return file;
}

// The canvas item's centre in page coordinates.
async function centre(page, name) {
  return page.eval(`(() => {
    const s = JSON.parse(parlek.module.state());
    const it = s.items.find((i) => i[0] === ${JSON.stringify(name)});
    const r = document.getElementById('canvas').getBoundingClientRect();
    return it && it[6] ? [r.left + it[2] + it[4] / 2, r.top + it[3] + it[5] / 2] : null;
  })()`);
}

async function button(page, id) {
  const [x, y] = await page.eval(`(() => { const r = document.getElementById('${id}')
    .getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  await page.click(x, y);
}

async function menu(page, menuId, itemId) {
  const [x, y] = await page.eval(`(() => { const r = document.getElementById('${menuId}')
    .getBoundingClientRect(); return [r.left + 8, r.top + r.height / 2]; })()`);
  await page.mouse('mousePressed', x, y);
  await page.mouse('mouseReleased', x, y);
  await page.until(`!!document.getElementById('${itemId}')`, `menu item ${itemId}`);
  const [ix, iy] = await page.eval(`(() => { const r = document.getElementById('${itemId}')
    .getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  await page.click(ix, iy);
}

const consoleText = (page, kind) =>
  page.eval(`JSON.parse(parlek.module.state()).consoles[${kind}].text`);

async function login(page, host, address) {
  const [x, y] = await centre(page, host);
  await page.click(x, y, { count: 2 });
  await page.until(`!document.getElementById('TForm13').hidden`, 'the host console');
  await page.until(`document.activeElement?.id === 'TForm13-Memo1'`, 'the console focused');
  await page.typeLine('root');
  await page.typeLine('qvenk');
  await page.typeLine(`ifconfig eth0 ${address} netmask 255.0.0.0`);
  await page.until(`JSON.parse(parlek.module.state()).consoles[2].text.endsWith('[root@${host} root]# ')`,
    `${host}'s prompt after ifconfig`);
}

async function main() {
  let server = null;
  let url = givenUrl;
  if (!url) {
    server = await serve(path.resolve(dist));
    url = `http://127.0.0.1:${server.address().port}/`;
  }
  const page = await launch();
  try {
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width: 1100, height: 760,
      deviceScaleFactor: 1, mobile: false });
    await page.send('Page.navigate', { url });
    await page.until(`document.body?.dataset.ready === 'true'`, 'the page ready', 60000);
    const ready = await page.eval('window.parlekReady');
    console.log(`page ready: ${Math.round(ready)} ms`);
    await shot(page, 'ready');

    // Two hosts and a switch, from the toolbar.
    await button(page, 'SpeedButton6');
    await button(page, 'SpeedButton6');
    await button(page, 'SpeedButton5');
    for (const d of ['PCA', 'PCB', 'SWA']) assert.ok(await centre(page, d), `${d} on the canvas`);
    // PCB dragged further away, so the cables do not overlap.
    const [bx, by] = await centre(page, 'PCB');
    await page.drag(bx, by, bx + 60, by + 40);
    await shot(page, 'added');

    // Cables: a switch port, then a host.
    for (const [port, host] of [['SWAf1', 'PCA'], ['SWAf2', 'PCB']]) {
      const [px, py] = await centre(page, port);
      await page.click(px, py);
      const [hx, hy] = await centre(page, host);
      await page.click(hx, hy);
    }
    await page.until(`JSON.parse(parlek.module.state()).lines.length === 2`, 'two link lines');
    await shot(page, 'cabled');

    await login(page, 'PCB', '10.0.0.3');
    // Its window lies over the canvas: closed, as a student would close it.
    const [cx, cy] = await page.eval(`(() => { const r = document.querySelector('#TForm13 .close')
      .getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    await page.click(cx, cy);
    await page.until(`document.getElementById('TForm13').hidden`, 'the console closed');
    await login(page, 'PCA', '10.0.0.2');
    await page.typeLine('ping 10.0.0.3');
    await page.until(`JSON.parse(parlek.module.state()).consoles[2].text.includes('4packets transmitted, 4 received')`,
      'the ping replies');
    const text = await consoleText(page, 2);
    assert.match(text, /64 bytes from 10\.0\.0\.2: icmp_seq=1/);
    // What the screen shows, not only what the module holds.
    const shown = await page.eval(`document.getElementById('TForm13-Memo1').value`);
    assert.match(shown, /4packets transmitted, 4 received, 0% loss/);
    // The console is sized by its corner, and keeps its size as the page redraws.
    const [rx, ry, rw] = await page.eval(`(() => { const r = document.getElementById('TForm13')
      .getBoundingClientRect(); return [r.right - 3, r.bottom - 3, r.width]; })()`);
    await page.drag(rx, ry, rx + 60, ry + 30);
    await page.eval('parlek.refresh()');
    assert.ok((await page.eval(`document.getElementById('TForm13').getBoundingClientRect().width`)) > rw + 40,
      'the console widened by its corner');
    const pingShot = await shot(page, 'ping');
    if (process.env.PARLEK_WEB_SCREENSHOT) fs.copyFileSync(pingShot, process.env.PARLEK_WEB_SCREENSHOT);

    // A reload keeps the lab: devices, cables and addresses, even a change made the moment
    // before (the page's write to IndexedDB cannot have finished).
    await page.typeLine('ifconfig eth0 10.0.0.2 netmask 255.255.0.0');
    await page.until(`JSON.parse(parlek.module.state()).consoles[2].text.endsWith('[root@PCA root]# ')`,
      'the prompt after the last change');
    await page.send('Page.reload');
    await page.until(`document.body?.dataset.ready === 'true'`, 'the page ready again', 60000);
    for (const d of ['PCA', 'PCB', 'SWA']) assert.ok(await centre(page, d), `${d} after reload`);
    await page.until(`JSON.parse(parlek.module.state()).lines.length === 2`, 'the cables after reload');
    await button(page, 'SpeedButton10');
    await page.until(`!document.getElementById('TForm2').hidden`, 'the summary window');
    const summary = await page.eval(`document.querySelector('#TForm2 pre').textContent`);
    assert.match(summary, /PCA: 10\.0\.0\.2 255\.255\.0\.0/);
    assert.match(summary, /10\.0\.0\.3/);
    await shot(page, 'reloaded');

    // A second tab of the same browser would write the same storage: it says where the
    // lab is instead of starting, and the first tab's lab stays as it is.
    const second = await page.openTab(url);
    await second.send('Runtime.enable');
    await second.until(`document.body?.dataset.ready === 'elsewhere'`, 'the second tab refusing', 30000);
    assert.equal(await second.eval(`document.getElementById('elsewhere').hidden`), false);
    await second.screenshot(path.join(outDir, `${String(++step).padStart(2, '0')}-second-tab.png`));
    await second.close();
    assert.match(await page.eval(`document.querySelector('#TForm2 pre').textContent`),
      /PCA: 10\.0\.0\.2 255\.255\.0\.0/);

    // "保存文件": the store's bytes offered as a download; "清空视图", then "装入文件"
    // with that download brings the lab back.
    await page.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: outDir });
    const labFile = path.join(outDir, 'lab1.lab');
    fs.rmSync(labFile, { force: true });
    page.answers.push('lab1');
    await button(page, 'SpeedButton2');
    await page.until(`parlek.module.FS.analyzePath('/saved/lab1.lab').exists`, 'the saved lab');
    const end = Date.now() + 10000;
    while (!fs.existsSync(labFile) && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    const saved = Buffer.from(await page.eval(`Array.from(parlek.module.FS.readFile('/saved/lab1.lab'))`));
    assert.deepEqual(fs.readFileSync(labFile), saved, 'the download is the saved file');
    assert.deepEqual(saved, Buffer.from(await page.eval(`Array.from(parlek.module.FS.readFile('/parlek/sim.ini'))`)),
      'the saved file is the store');
    await menu(page, 'N1', 'N2');
    await page.until(`!JSON.parse(parlek.module.state()).items.some((i) => i[0] === 'PCA' && i[6])`,
      'the view cleared');
    await page.send('Page.setInterceptFileChooserDialog', { enabled: true });
    const upload = async (file) => {
      const chooser = page.waitFor('Page.fileChooserOpened');
      await button(page, 'SpeedButton1');
      const { backendNodeId } = await chooser;
      await page.send('DOM.setFileInputFiles', { files: [file], backendNodeId });
    };
    // A file far past the largest lab is refused with the program's message, read only
    // as far as needed, and the view stays as it is.
    const huge = path.join(outDir, 'huge.lab');
    fs.writeFileSync(huge, Buffer.alloc(40 << 20, 0x41));
    await upload(huge);
    const end5 = Date.now() + 20000;
    while (!page.dialogs.some((d) => d.includes('文件太大, 不是实验文件')) && Date.now() < end5) {
      await new Promise((r) => setTimeout(r, 50));
    }
    fs.rmSync(huge);
    assert.ok(page.dialogs.some((d) => d.includes('文件太大, 不是实验文件')), JSON.stringify(page.dialogs));
    assert.ok(!(await centre(page, 'PCA')), 'nothing loaded from the huge file');
    await upload(labFile);
    await page.until(`JSON.parse(parlek.module.state()).items.some((i) => i[0] === 'PCA' && i[6])`,
      'the lab loaded');
    for (const d of ['PCA', 'PCB', 'SWA']) assert.ok(await centre(page, d), `${d} after loading`);
    await page.until(`JSON.parse(parlek.module.state()).lines.length === 2`, 'the cables loaded');
    await shot(page, 'loaded');

    // The self-test against an exercise as the teacher sends it.
    await page.eval(`parlek.module.FS.writeFile('/parlek/sim.txt',
      '作业: 两台主机互通\\nping PCA->PCB;50\\nping PCB->PCA;40\\nping PCA->10.0.0.9;10\\nend\\n')`);
    await menu(page, 'N28', 'aa1');
    await page.until(`!document.getElementById('TForm99').hidden`, 'the score window');
    const table = await page.eval(`[...document.querySelectorAll('#scoreTable tr')]
      .map((r) => [...r.cells].map((c) => c.textContent))`);
    assert.ok(table.some((r) => r[0].includes('ping PCA->PCB') && r[1].trim() === '50'),
      JSON.stringify(table));
    assert.ok(table.some((r) => r[1].includes('sum:=90')), JSON.stringify(table));
    assert.ok(table.some((r) => r[0].includes('10.0.0.9') && (r[2] ?? '').trim() !== ''),
      `a reason beside the failed rule: ${JSON.stringify(table)}`);
    await shot(page, 'score');

    // The diagnosis names the path; the reference windows open with their texts and
    // the experiments' diagrams.
    await page.eval(`document.querySelector('#TForm99 .close').click()`);
    await page.eval(`document.querySelector('#TForm2 .close').click()`);
    // Ctrl + right button on a device: its menu, whose one entry opens the diagnosis
    // from that device.
    const [ux, uy] = await centre(page, 'PCB');
    for (const type of ['mousePressed', 'mouseReleased']) {
      await page.send('Input.dispatchMouseEvent', { type, x: ux, y: uy, button: 'right',
        buttons: type === 'mousePressed' ? 2 : 0, clickCount: 1, modifiers: 2 });
    }
    await page.until(`!!document.getElementById('diagnose')`, 'the device menu');
    const [mx, my] = await page.eval(`(() => { const r = document.getElementById('diagnose')
      .getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    await page.click(mx, my);
    await page.until(`!document.getElementById('diagnosis').hidden`, 'the diagnosis from the device menu');
    assert.equal(await page.eval(`document.getElementById('diagSource').value`), 'PCB');
    assert.ok(await centre(page, 'PCB'), 'the right button with Ctrl deletes nothing');
    await page.eval(`document.querySelector('#diagnosis .close').click()`);
    await menu(page, 'N22', 'diagnosisMenu');
    await page.until(`!document.getElementById('diagnosis').hidden`, 'the diagnosis window');
    await page.eval(`document.getElementById('diagSource').value = 'PCA';
      document.getElementById('diagTarget').value = 'PCB';
      document.getElementById('diagGo').click()`);
    const verdict = await page.eval(`document.getElementById('diagResult').textContent`);
    assert.ok(verdict.trim().length > 0, 'a diagnosis');
    assert.ok((await page.eval(`JSON.parse(parlek.module.state()).highlightItems.length`)) > 0,
      'the path highlighted');
    await page.eval(`document.getElementById('diagStep').click()`);
    await shot(page, 'diagnosis');
    await page.eval(`document.querySelector('#diagnosis .close').click()`);
    await menu(page, 'N27', 'N19');
    assert.match(await page.eval(`document.querySelector('#TForm21 table').textContent`), /Quidway/);
    // The search keeps the matching commands and their views only.
    await page.eval(`(() => { const s = document.querySelector('#TForm21 input');
      s.value = 'vlan'; s.dispatchEvent(new Event('input')); })()`);
    const kept = await page.eval(`[...document.querySelectorAll('#TForm21 tr.refEntry')]
      .filter((r) => !r.hidden).map((r) => r.textContent.toLowerCase())`);
    assert.ok(kept.some((t) => t.includes('vlan')), 'the VLAN commands kept');
    const allEntries = await page.eval(`document.querySelectorAll('#TForm21 tr.refEntry').length`);
    assert.ok(kept.length < allEntries, 'the search hides commands');
    await shot(page, 'reference');
    await menu(page, 'N27', 'N11');
    await page.until(`!!document.querySelector('#TForm22 canvas')`, 'an experiment diagram');
    await shot(page, 'experiments');

    const submitAs = process.env.PARLEK_WEB_SUBMIT;
    if (submitAs) {
      // Served by the teacher's workbench: its beacon names it in the title; the lab is
      // submitted under a name and the page says it arrived.
      const teacher = new URL(url).hostname;
      await page.until(`document.title.endsWith(${JSON.stringify(teacher)})`,
        'the workbench named in the title', 20000);
      page.answers.push(submitAs);
      await menu(page, 'N28', 'N15');
      const end = Date.now() + 10000;
      while (!page.dialogs.some((d) => d.includes('作业文件已提交到服务器!')) && Date.now() < end) {
        await new Promise((r) => setTimeout(r, 50));
      }
      assert.ok(page.dialogs.some((d) => d.includes('作业文件已提交到服务器!')),
        `the submission confirmed: ${JSON.stringify(page.dialogs)}`);
      await shot(page, 'submitted');
    }

    if (server) {
      // A beacon over the link: the page answers it and names the teacher in its title.
      const end2 = Date.now() + 10000;
      while (!server.link.socket && Date.now() < end2) await new Promise((r) => setTimeout(r, 50));
      assert.ok(server.link.socket, 'the page joined the link');
      server.link.send('127.0.0.1http://parlek.example.net/');
      await page.until(`document.title.endsWith('127.0.0.1')`, 'the teacher named in the title');
      const end3 = Date.now() + 10000;
      while (!server.link.received.includes('PLKACK') && Date.now() < end3) {
        await new Promise((r) => setTimeout(r, 50));
      }
      assert.ok(server.link.received.includes('PLKACK'), 'the beacon acknowledged');

      // A server that takes no homework: the submission says it failed and names where
      // it was to go, the page's own server.
      page.answers.push('李四');
      await menu(page, 'N28', 'N15');
      const end6 = Date.now() + 10000;
      const failed = () => page.dialogs.find((d) => d.includes('作业文件未能复制到教师机'));
      while (!failed() && Date.now() < end6) await new Promise((r) => setTimeout(r, 50));
      assert.ok(failed()?.includes(`${url}submit?name=%E6%9D%8E%E5%9B%9B.txt`), JSON.stringify(page.dialogs));

      // An exercise over the link as the workbench sends it: GBK bytes, in pieces of at
      // most 100 bytes, each but the last answered by "sendnext"; it must arrive byte for
      // byte as the page's sim.txt and show in "显示作业内容".
      const gbkHeading = Buffer.from([0xd7, 0xf7, 0xd2, 0xb5, 0xa3, 0xba]);  // 作业：
      const exercise = Buffer.concat([gbkHeading, Buffer.from(' web\r\nping PCA->PCB;50\r\n' +
        `${'ping PCB->PCA;40\r\n'.repeat(8)}end\r\n`, 'latin1')]).toString('latin1');
      const pieces = exercise.match(/[\s\S]{1,100}/g);
      const waitFor = async (n, what) => {
        const end = Date.now() + 10000;
        while (server.link.received.filter((m) => m === 'sendnext').length < n && Date.now() < end) {
          await new Promise((r) => setTimeout(r, 20));
        }
        assert.ok(server.link.received.filter((m) => m === 'sendnext').length >= n, what);
      };
      server.link.send('sendfile');
      server.link.send(`1${pieces.length - 1}`);
      for (let i = 0; i < pieces.length; ++i) {
        server.link.send(pieces[i]);
        if (i + 1 < pieces.length) await waitFor(i + 1, `sendnext after piece ${i + 1}`);
      }
      await page.until(`(() => { try { return parlek.module.FS.readFile('/parlek/sim.txt').length === ${exercise.length}; }
        catch (e) { return false; } })()`, 'the exercise written');
      const got = await page.eval(`Array.from(parlek.module.FS.readFile('/parlek/sim.txt'))`);
      assert.deepEqual(Buffer.from(got), Buffer.from(exercise, 'latin1'), 'the exercise byte for byte');
      await menu(page, 'N28', 'N14');
      await page.until(`!document.getElementById('TForm3').hidden`, 'the exercise window');
      assert.match(await page.eval(`document.querySelector('#TForm3 pre').textContent`), /作业： web/);
      await shot(page, 'exercise');

      // The exam start: the page asks the student to confirm, then the clock runs.
      server.link.send('kstime 45');
      const end4 = Date.now() + 10000;
      while (!page.dialogs.some((d) => d.includes('确定后考试开始')) && Date.now() < end4) {
        await new Promise((r) => setTimeout(r, 50));
      }
      assert.ok(page.dialogs.some((d) => d.includes('确定后考试开始')), JSON.stringify(page.dialogs));
    }

    assert.deepEqual(page.errors, [], 'no script errors');

    // A browser that keeps nothing: the page still works and says so.
    await page.send('Page.addScriptToEvaluateOnNewDocument',
      { source: 'Object.defineProperty(window, "indexedDB", { value: undefined })' });
    await page.send('Page.reload');
    await page.until(`document.body?.dataset.ready === 'true'`, 'the page without storage', 60000);
    assert.equal(await page.eval(`document.getElementById('storageWarning').hidden`), false,
      'the storage warning shown');
    await shot(page, 'no-storage');
    console.log(`browser test passed; screenshots in ${outDir}`);
  } catch (e) {
    await shot(page, 'failed').catch(() => {});
    console.error(await page.eval(`JSON.stringify([parlek.module.FS.readdir('/parlek'),
      JSON.parse(parlek.module.state()).consoles, JSON.parse(parlek.module.state()).statusNote])`)
      .catch(() => ''));
    console.error(page.dialogs, page.errors);
    throw e;
  } finally {
    await page.close();
    server?.link.socket?.destroy();
    server?.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
