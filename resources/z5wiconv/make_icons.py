# Writes the icon bitmaps, the icon library script and the default palette
# files of each icon set into this folder (run by hand when they change).
import struct, os
OUT=os.path.dirname(os.path.abspath(__file__))
FACE=(192,192,192)
def canvas(): return [[FACE for _ in range(24)] for _ in range(24)]
def px(c,x,y,col):
    if 0<=x<24 and 0<=y<24: c[y][x]=col
def rect(c,x0,y0,x1,y1,col):
    for y in range(y0,y1+1):
        for x in range(x0,x1+1): px(c,x,y,col)
def frame(c,x0,y0,x1,y1,col):
    for x in range(x0,x1+1): px(c,x,y0,col); px(c,x,y1,col)
    for y in range(y0,y1+1): px(c,x0,y,col); px(c,x1,y,col)
def line(c,x0,y0,x1,y1,col):
    n=max(abs(x1-x0),abs(y1-y0),1)
    for i in range(n+1):
        px(c,round(x0+(x1-x0)*i/n),round(y0+(y1-y0)*i/n),col)
def circle(c,cx,cy,r,col):
    for y in range(24):
        for x in range(24):
            d=((x-cx)**2+(y-cy)**2)**0.5
            if abs(d-r)<0.6: px(c,x,y,col)
BLACK=(0,0,0); WHITE=(255,255,255); GREY=(128,128,128); BLUE=(0,0,160); YEL=(255,224,64)
RED=(192,0,0); GREEN=(0,128,0); DARK=(64,64,64)
FONT={'A':["01110","10001","10001","11111","10001","10001","10001"],
      'Z':["11111","00001","00010","00100","01000","10000","11111"],
      '1':["00100","01100","00100","00100","00100","00100","01110"]}
def text(c,x,y,s,col):
    for ch in s:
        for j,row in enumerate(FONT[ch]):
            for i,b in enumerate(row):
                if b=='1': px(c,x+i,y+j,col)
        x+=6
def page(c,x0,y0,x1,y1):
    rect(c,x0,y0,x1,y1,WHITE); frame(c,x0,y0,x1,y1,BLACK)
def icon_new():
    c=canvas(); page(c,6,3,17,20)
    rect(c,14,3,17,6,FACE); line(c,14,3,14,6,BLACK); line(c,14,6,17,6,BLACK); line(c,14,3,17,6,BLACK)
    return c
def icon_open():
    c=canvas(); rect(c,3,7,19,19,YEL); frame(c,3,7,19,19,BLACK); rect(c,3,5,9,7,YEL); frame(c,3,5,9,7,BLACK)
    line(c,14,2,19,2,BLACK); line(c,19,2,21,4,BLACK); line(c,21,4,19,6,BLACK)
    return c
def icon_save():
    c=canvas(); rect(c,4,3,19,20,BLUE); frame(c,4,3,19,20,BLACK); rect(c,7,4,16,10,WHITE); rect(c,8,14,15,20,GREY); rect(c,12,15,13,19,DARK)
    return c
def icon_print():
    c=canvas(); page(c,7,2,16,9); rect(c,3,9,20,16,GREY); frame(c,3,9,20,16,BLACK); page(c,7,15,16,21); px(c,18,11,GREEN)
    for y in (17,19): line(c,9,y,14,y,GREY)
    return c
def icon_undo():
    c=canvas()
    for r in (6,7): 
        for y in range(24):
            for x in range(12,24):
                d=((x-12)**2+(y-12)**2)**0.5
                if abs(d-r)<0.6 and y<=14: px(c,x,y,BLUE)
    line(c,5,12,9,8,BLUE); line(c,5,12,9,16,BLUE); line(c,5,12,19,12,FACE)
    for x in range(5,13): px(c,x,13,BLUE); px(c,x,12,BLUE)
    return c
def icon_cut():
    c=canvas(); circle(c,7,17,3,BLACK); circle(c,16,17,3,BLACK); line(c,9,14,15,3,GREY); line(c,14,14,8,3,GREY); line(c,10,14,16,3,DARK); line(c,13,14,7,3,DARK)
    return c
def icon_copy():
    c=canvas(); page(c,3,3,13,15); page(c,9,8,19,20)
    for y in (11,13,15,17): line(c,11,y,17,y,GREY)
    return c
def icon_paste():
    c=canvas(); rect(c,4,4,17,20,(160,96,32)); frame(c,4,4,17,20,BLACK); rect(c,8,2,13,5,GREY); frame(c,8,2,13,5,BLACK); page(c,10,9,20,21)
    for y in (12,14,16,18): line(c,12,y,18,y,GREY)
    return c
def icon_home():
    c=canvas(); rect(c,3,5,20,18,WHITE); frame(c,3,5,20,18,BLACK); text(c,6,8,"A1",BLUE)
    return c
def icon_sort():
    c=canvas(); text(c,3,3,"A",BLACK); text(c,3,13,"Z",BLACK); line(c,16,3,16,19,BLUE); line(c,13,16,16,19,BLUE); line(c,19,16,16,19,BLUE)
    return c
def icon_chart():
    c=canvas(); line(c,3,20,20,20,BLACK); line(c,3,3,3,20,BLACK); rect(c,6,12,8,19,RED); rect(c,10,7,12,19,BLUE); rect(c,14,10,16,19,GREEN)
    return c
def bmp(c,path):
    rows=b''
    for y in range(23,-1,-1):
        for x in range(24):
            r,g,b=c[y][x]; rows+=bytes((b,g,r))
    hdr=struct.pack('<2sIHHI',b'BM',54+len(rows),0,0,54)
    info=struct.pack('<IiiHHIIiiII',40,24,24,1,24,0,len(rows),2835,2835,0,0)
    open(path,'wb').write(hdr+info+rows)
ICONS=[(1024,'new',icon_new,"New worksheet file"),(1025,'open',icon_open,"Open a file"),(1027,'save',icon_save,"Save the current file"),
       (1029,'print',icon_print,"Print"),(1040,'undo',icon_undo,"Undo the last command"),(1041,'cut',icon_cut,"Cut to the clipboard"),
       (1042,'copy',icon_copy,"Copy to the clipboard"),(1043,'paste',icon_paste,"Paste from the clipboard"),
       (9001,'home',icon_home,"Go to cell A1"),(1091,'sort',icon_sort,"Sort a range"),(1120,'chart',icon_chart,"Chart the selection")]
for i,n,f,d in ICONS: bmp(f(), f'{OUT}/{n}.bmp')
def fnv(b):
    h=2166136261
    for x in b: h^=x; h=(h*16777619)&0xffffffff
    return h
def glx(path,setno,name,ids):
    s=b'ZKVGLX01'+struct.pack('<HHH',1,setno,len(ids))+name.encode().ljust(32,b'\0')
    for i in ids: s+=struct.pack('<HHBB',i,0,0,0)
    s+=struct.pack('<I',fnv(s)); open(path,'wb').write(s)
glx(f'{OUT}/SHEET.GLX',1,'Worksheet',[1024,1025,1027,1029,1040,1041,1042,1043,9001,1091,1120])
glx(f'{OUT}/GRAPH.GLX',100,'Chart',[1027,1029,1040,1041,1042,1043])
glx(f'{OUT}/DRAW.GLX',200,'Drawing',[1027,1029,1040,1041,1042,1043])
glx(f'{OUT}/TRANS.GLX',300,'Transcript',[1027,1042,1043])
glx(f'{OUT}/DQA.GLX',400,'Query',[1027,1029,1042])
rc=["// The icon bitmap library Z5WICONV: the bitmaps of the icons by command id,",
    "// their descriptions (20000 + the id) and, for the built-in macro icons",
    "// (9000-10000), their macro texts (the id).",""]
for i,n,f,d in ICONS: rc.append(f'{i} BITMAP "{n}.bmp"')
rc+=["","STRINGTABLE","BEGIN"]
for i,n,f,d in ICONS: rc.append(f'  {20000+i} "{d}"')
rc.append('  9001 "{HOME}"')
rc.append("END")
open(f'{OUT}/z5wiconv.rc','w').write("\n".join(rc)+"\n")
