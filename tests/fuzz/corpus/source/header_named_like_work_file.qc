#pragma dump A .qrx-a
