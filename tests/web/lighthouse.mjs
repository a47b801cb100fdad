// SPDX-License-Identifier: MIT
// Lighthouse on the page with its mobile settings, as a measurement: prints the scores of
// performance, accessibility and best practices, the bytes transferred and the first paints,
// and what cost points. node tests/web/lighthouse.mjs URL [CHROMIUM]
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';

const [url, chromium = '/usr/bin/chromium'] = process.argv.slice(2);
if (!url) {
  console.error('usage: node tests/web/lighthouse.mjs URL [CHROMIUM]');
  process.exit(2);
}
const profile = mkdtempSync(join(tmpdir(), 'indemnity-lighthouse-'));
const chrome = await chromeLauncher.launch({
  chromePath: chromium,
  userDataDir: profile,
  chromeFlags: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
try {
  const {lhr} = await lighthouse(url, {
    port: chrome.port,
    output: 'json',
    logLevel: 'error',
    onlyCategories: ['performance', 'accessibility', 'best-practices'],
  });
  const score = (id) => Math.round(lhr.categories[id].score * 100);
  const audit = (id) => lhr.audits[id];
  console.log(`Lighthouse ${lhr.lighthouseVersion}, ${lhr.configSettings.formFactor}: ` +
              `performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
              `best practices ${score('best-practices')}`);
  console.log(`  transferred ${audit('total-byte-weight').numericValue} bytes; ` +
              `first contentful paint ${audit('first-contentful-paint').displayValue}, ` +
              `largest ${audit('largest-contentful-paint').displayValue}, ` +
              `total blocking time ${audit('total-blocking-time').displayValue}, ` +
              `speed index ${audit('speed-index').displayValue}`);
  const longTasks = audit('long-tasks').details?.items || [];
  for (const task of longTasks)
    console.log(`  long task at ${Math.round(task.startTime)} ms: ${Math.round(task.duration)} ms, ${task.url}`);
  for (const item of audit('bootup-time').details?.items || [])
    console.log(`  script ${item.url}: ${Math.round(item.total)} ms (evaluation ${Math.round(item.scripting)}, parse and compile ${Math.round(item.scriptParseCompile)})`);
  for (const category of Object.values(lhr.categories)) {
    for (const ref of category.auditRefs) {
      const result = lhr.audits[ref.id];
      if (ref.weight > 0 && result.score !== null && result.score < 1)
        console.log(`  ${category.title}: ${result.id} ${result.score} ${result.displayValue || ''}`);
    }
  }
} finally {
  await chrome.kill();
  rmSync(profile, {recursive: true, force: true});
}
