# Draws the pictures of the document windows' buttons (Source/windows/resources/icons), run from that
# folder: python3 scripts/make_document_button_icons.py
import zlib, struct
def png(path, w, h, pix):
    raw = b''.join(b'\x00' + bytes(sum(([r,g,b,255] for (r,g,b) in row), [])) for row in pix)
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)
BG=(212,208,200); K=(0,0,0); W=(255,255,255); G=(128,128,128); R=(200,0,0); B=(40,80,200); Y=(230,200,40)
def canvas(w,h,c=BG): return [[c]*w for _ in range(h)]
def rect(p,x0,y0,x1,y1,c):
    for y in range(y0,y1):
        for x in range(x0,x1): p[y][x]=c
def frame(p,x0,y0,x1,y1,c):
    for x in range(x0,x1): p[y0][x]=c; p[y1-1][x]=c
    for y in range(y0,y1): p[y][x0]=c; p[y][x1-1]=c
def save(name,w,h,fn):
    p=canvas(w,h); fn(p); png(name,w,h,p)
# tracing paper: two overlapping sheets
save('icons/tracing_paper.png',14,14,lambda p:(rect(p,2,2,9,9,W),frame(p,2,2,9,9,K),rect(p,5,5,12,12,(230,230,255)),frame(p,5,5,12,12,G)))
# grid
def grid(p):
    for i in range(2,13,3):
        for j in range(2,12): p[j][i]=G; p[i][j]=G
save('icons/grid.png',14,14,grid)
# colour management on / off
def cm(on):
    def f(p):
        for y in range(3,11):
            for x in range(3,11):
                if (x-7)**2+(y-7)**2<=16: p[y][x]=(R if x<7 else B) if on else G
        frame(p,1,1,13,13,K)
    return f
save('icons/cm_on.png',14,14,cm(True)); save('icons/cm_off.png',14,14,cm(False))
# impasto on / off: a raised stroke
def imp(on):
    def f(p):
        for x in range(2,12):
            y=10-(x-2)//2; p[y][x]=Y if on else G; p[y+1][x]=(120,90,20) if on else K
    return f
save('icons/impasto_on.png',14,14,imp(True)); save('icons/impasto_off.png',14,14,imp(False))
# frisket modes: anywhere / inside / outside
def fr(mode):
    def f(p):
        if mode==2: rect(p,1,1,14,13,(180,180,240))
        rect(p,4,3,11,10,(180,180,240) if mode==1 else (BG if mode==0 else W))
        for x in range(4,11,2): p[3][x]=K; p[9][x]=K
        for y in range(3,10,2): p[y][4]=K; p[y][10]=K
    return f
for m,n in enumerate(['frisket_anywhere','frisket_inside','frisket_outside']): save('icons/%s.png'%n,15,14,fr(m))
# navigator: a frame inside a picture
save('icons/navigator.png',16,14,lambda p:(rect(p,2,2,14,12,W),frame(p,2,2,14,12,K),frame(p,5,4,11,9,R)))
# zoom picture: a magnifier
def mag(p):
    for y in range(13):
        for x in range(13):
            d=(x-5)**2+(y-5)**2
            if 9<=d<=16: p[y][x]=K
    for i in range(8,12): p[i][i]=K; p[i][i-1]=K
save('icons/zoom.png',13,13,mag)
