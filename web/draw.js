// Paints the canvas model as the desktop window paints it: links beneath, then devices
// with their port sockets, hosts and the cloud, the diagnosis marks, then labels.

export const Kind = {
  Router: 0, RouterPort: 1, Switch: 2, SwitchPort: 3, Host: 4, Cloud: 5, Label: 6,
  Banner: 7, Annotation: 8, Placeholder: 9, StatusBar: 10, ToolBar: 11,
};
export const Look = { Free: 0, Picked: 1, Cabled: 2 };
export const LABEL_FONT = '12px "WenQuanYi Micro Hei", "Noto Sans CJK SC", sans-serif';
const BOX_COLOURS = ['rgb(192,220,192)', '#ffffe1', '#f0f0f0', 'rgb(192,192,192)',
  'rgb(166,202,240)', '#ffffff'];

export function boxColour(c) { return BOX_COLOURS[c] ?? '#ffffff'; }

// Items arrive as [name, kind, left, top, width, height, visible, text, colour].
export function item(a) {
  return { name: a[0], kind: a[1], left: a[2], top: a[3], width: a[4], height: a[5],
    visible: a[6], text: a[7], colour: a[8] };
}

function roundRect(g, x, y, w, h, r) {
  g.beginPath();
  g.moveTo(x + r, y);
  g.arcTo(x + w, y, x + w, y + h, r);
  g.arcTo(x + w, y + h, x, y + h, r);
  g.arcTo(x, y + h, x, y, r);
  g.arcTo(x, y, x + w, y, r);
  g.closePath();
}

function socket(g, r, serial, look) {
  const plug = '#b42828';
  g.lineWidth = 1;
  g.strokeStyle = '#202020';
  g.fillStyle = look === Look.Free ? '#3a3a3a' : look === Look.Picked ? '#ffc830' : '#e8e8e8';
  g.fillRect(r.left, r.top, r.width - 1, r.height - 1);
  g.strokeRect(r.left + 0.5, r.top + 0.5, r.width - 1, r.height - 1);
  if (look === Look.Cabled) {
    g.fillStyle = plug;
    g.strokeStyle = '#802020';
    roundRect(g, r.left + 2.5, r.top + 2.5, r.width - 5, r.height - 5, 1.5);
    g.fill();
    g.stroke();
  } else if (serial) {
    g.fillStyle = '#9a9a9a';
    const cy = r.top + Math.floor((r.height - 1) / 2) + 0.5;
    for (let i = 0; i < 6; ++i) {
      g.beginPath();
      g.arc(r.left + 5.5 + i * 5, cy, 1, 0, 2 * Math.PI);
      g.fill();
    }
  } else {
    g.fillStyle = '#101010';
    g.fillRect(r.left + 3, r.top + 3, r.width - 7, r.height - 7);
    g.fillStyle = '#d4af37';
    for (let x = r.left + 5; x < r.left + r.width - 5; x += 2) g.fillRect(x, r.top + 4, 1, 1);
  }
  if (look === Look.Picked) {
    g.strokeStyle = '#ff8c00';
    g.lineWidth = 2;
    g.strokeRect(r.left - 2, r.top - 2, r.width + 3, r.height + 3);
  }
}

function chassis(g, r, top, bottom, brand) {
  const grad = g.createLinearGradient(0, r.top, 0, r.top + r.height);
  grad.addColorStop(0, top);
  grad.addColorStop(1, bottom);
  g.fillStyle = grad;
  g.strokeStyle = '#303030';
  g.lineWidth = 1;
  roundRect(g, r.left + 0.5, r.top + 0.5, r.width - 1, r.height - 1, 3);
  g.fill();
  g.stroke();
  g.fillStyle = '#f0f0f0';
  g.font = 'bold 8px sans-serif';
  g.textBaseline = 'top';
  g.fillText(brand, r.left + 4, r.top + 2);
}

function led(g, x, y, colour) {
  g.fillStyle = colour;
  g.beginPath();
  g.arc(x, y, 2, 0, 2 * Math.PI);
  g.fill();
}

function ports(g, model, device, look) {
  for (const it of model.items) {
    if (it.kind !== Kind.RouterPort && it.kind !== Kind.SwitchPort) continue;
    if (!it.name.startsWith(device.name) || it.name.length <= device.name.length) continue;
    if (!it.width) continue;
    socket(g, it, it.name[3] === 's', look(it.name));
  }
}

function host(g, r) {
  g.lineWidth = 1;
  g.strokeStyle = '#303030';
  g.fillStyle = '#d8d8d0';
  roundRect(g, r.left + 2.5, r.top + 1.5, 28, 21, 2);
  g.fill();
  g.stroke();
  g.fillStyle = '#204080';
  g.fillRect(r.left + 5, r.top + 4, 23, 16);
  g.strokeRect(r.left + 5.5, r.top + 4.5, 22, 15);
  g.fillStyle = '#b0b0a8';
  g.fillRect(r.left + 12, r.top + 22, 9, 5);
  g.strokeRect(r.left + 12.5, r.top + 22.5, 8, 4);
  g.fillRect(r.left + 4, r.top + 26, 25, 6);
  g.strokeRect(r.left + 4.5, r.top + 26.5, 24, 5);
}

function cloud(g, r) {
  const blobs = [[4, 22, 40, 34], [24, 6, 44, 40], [56, 12, 40, 36], [70, 28, 40, 32],
    [30, 30, 52, 34]];
  const path = new Path2D();
  for (const [x, y, w, h] of blobs) {
    const p = new Path2D();
    p.ellipse(r.left + x + w / 2, r.top + y + h / 2, w / 2, h / 2, 0, 0, 2 * Math.PI);
    path.addPath(p);
  }
  // The outline of the union: each blob's border, then the fill over the inner ones.
  g.strokeStyle = '#5070a0';
  g.lineWidth = 3;
  g.stroke(path);
  g.fillStyle = '#e4f0ff';
  g.fill(path, 'nonzero');
  g.fillStyle = '#305080';
  g.font = LABEL_FONT;
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillText('Internet', r.left + r.width / 2, r.top + r.height / 2);
  g.textAlign = 'left';
}

// model: { items (objects), looks, lines, highlightLines, highlightItems, hop }
export function paintCanvas(g, model) {
  const byName = new Map(model.items.map((it) => [it.name, it]));
  const look = (name) => model.looks?.[name] ?? Look.Free;
  g.lineCap = 'round';
  g.strokeStyle = 'rgba(255,170,0,0.55)';
  g.lineWidth = 9;
  for (const [x1, y1, x2, y2] of model.highlightLines ?? []) {
    g.beginPath();
    g.moveTo(x1, y1);
    g.lineTo(x2, y2);
    g.stroke();
  }
  g.lineCap = 'butt';
  g.strokeStyle = '#ff0000';
  g.lineWidth = 2;
  for (const [x1, y1, x2, y2] of model.lines ?? []) {
    g.beginPath();
    g.moveTo(x1, y1);
    g.lineTo(x2, y2);
    g.stroke();
  }
  for (const it of model.items) {
    if (!it.visible) continue;
    if (it.kind === Kind.Router) {
      chassis(g, it, '#5b6e82', '#2e3a48', 'ROUTER');
      ports(g, model, it, look);
      led(g, it.left + it.width - 13, it.top + 8, '#40e040');
      led(g, it.left + it.width - 21, it.top + 8, '#f0a020');
    } else if (it.kind === Kind.Switch) {
      chassis(g, it, '#4a7a9c', '#22445e', 'SWITCH');
      ports(g, model, it, look);
      led(g, it.left + 8, it.top + it.height - 7, '#40e040');
    }
  }
  for (const it of model.items) {
    if (!it.visible) continue;
    if (it.kind === Kind.Host) host(g, it);
    if (it.kind === Kind.Cloud) {
      cloud(g, it);
      if (look(it.name) === Look.Picked) {
        g.strokeStyle = '#ff8c00';
        g.lineWidth = 2;
        g.setLineDash([6, 3]);
        roundRect(g, it.left - 2, it.top - 2, it.width + 4, it.height + 4, 6);
        g.stroke();
        g.setLineDash([]);
      }
    }
  }
  g.strokeStyle = '#ff8c00';
  g.lineWidth = 3;
  for (const name of model.highlightItems ?? []) {
    const it = byName.get(name);
    if (it && it.visible && it.width > 0) {
      roundRect(g, it.left - 3, it.top - 3, it.width + 6, it.height + 6, 4);
      g.stroke();
    }
  }
  const hop = model.hop;
  if (hop) {
    const blue = 'rgb(0,90,255)';
    if (hop.cable) {
      g.strokeStyle = blue;
      g.lineWidth = 4;
      g.lineCap = 'round';
      g.beginPath();
      g.moveTo(hop.cable[0], hop.cable[1]);
      g.lineTo(hop.cable[2], hop.cable[3]);
      g.stroke();
    }
    const it = byName.get(hop.device);
    if (it && it.visible && it.width > 0) {
      g.strokeStyle = blue;
      g.lineWidth = 3;
      roundRect(g, it.left - 6, it.top - 6, it.width + 12, it.height + 12, 5);
      g.stroke();
    }
    if (hop.cable) {
      const [x1, y1, x2, y2] = hop.cable;
      const t = hop.along;
      g.fillStyle = blue;
      g.strokeStyle = 'white';
      g.lineWidth = 1.5;
      g.beginPath();
      g.arc(x1 + t * (x2 - x1), y1 + t * (y2 - y1), 6, 0, 2 * Math.PI);
      g.fill();
      g.stroke();
    }
  }
  g.textBaseline = 'top';
  for (const it of model.items) {
    if (!it.visible || (it.kind !== Kind.Label && it.kind !== Kind.Banner)) continue;
    if (it.kind === Kind.Banner) {
      g.font = '55px "WenQuanYi Micro Hei", "Noto Sans CJK SC", sans-serif';
      g.fillStyle = 'rgb(0,255,255)';
    } else {
      g.font = LABEL_FONT;
      g.fillStyle = 'black';
    }
    g.fillText(it.text, it.left, it.top);
  }
}

// What the shown items, labels and links cover: [left, top, right, bottom].
export function paintedBounds(g, model) {
  let b = null;
  const add = (l, t, r, bo) => {
    b = b ? [Math.min(b[0], l), Math.min(b[1], t), Math.max(b[2], r), Math.max(b[3], bo)]
          : [l, t, r, bo];
  };
  g.font = LABEL_FONT;
  for (const it of model.items) {
    if (!it.visible) continue;
    if (it.kind === Kind.Label) {
      add(it.left, it.top, it.left + Math.max(1, g.measureText(it.text).width), it.top + 16);
    } else if (it.kind <= Kind.Cloud || it.kind === Kind.Annotation) {
      add(it.left, it.top, it.left + it.width, it.top + it.height);
    }
  }
  for (const [x1, y1, x2, y2] of model.lines ?? []) {
    add(Math.min(x1, x2), Math.min(y1, y2), Math.max(x1, x2), Math.max(y1, y2));
  }
  return b ?? [0, 0, 0, 0];
}
